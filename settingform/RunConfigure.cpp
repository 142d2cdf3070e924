/*
 * Runs configure mode: it makes and fills the form, shows it through a view, and turns the outcome
 * into an exit code. KeepChoices is what the dialog's OK button calls; a failed write is reported
 * and recorded, so the dialog stays open.
 */
#include "settingform/RunConfigure.h"

#include <cstdio>
#include <exception>

#include "settingform/OptionDialog.h"

namespace ls {

bool TOptionFormView::KeepChoices(TOptionForm& form) {
  try {
    form.FormClose(TModalResult::Ok);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lanternslide: %s\n", e.what());
    ShowError(e.what());
    keepFailed_ = true;
    return false;
  }
}

int RunConfigureMode(const std::string& programPath, TOptionFormView& view) {
  try {
    TOptionForm form(programPath);
    form.FormCreate();
    const TModalResult result = view.ShowModal(form);
    // Ok means kept; any other close keeps nothing.
    if (result != TModalResult::Ok) form.FormClose(result);
    // Example: a write fails and the user then cancels, giving exit 1; a later successful OK gives
    // 0, even after an earlier failure.
    return result != TModalResult::Ok && view.KeepFailed() ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lanternslide: %s\n", e.what());
    view.ShowError(e.what());
    return 1;
  }
}

TModalResult TDialogFormView::ShowModal(TOptionForm& form) {
  TOptionDialog dialog(form, toolkit_, [&] { return KeepChoices(form); });
  // A failure told after the dialog is gone (or failed to show) has no owner.
  struct Showing {
    const DialogWindow*& shown;
    // Clears shown_ on any way out of ShowModal, including an exception from the dialog.
    ~Showing() { shown = nullptr; }
  } showing{shown_ = &dialog.Window()};
  return dialog.ShowModal();
}

void TDialogFormView::ShowError(const std::string& message) { toolkit_.ShowError(shown_, message); }

int RunConfigureMode(const std::string& programPath, std::unique_ptr<DialogToolkit> toolkit) {
  if (!toolkit) {
    std::fprintf(stderr, "lanternslide: cannot open the display for the settings dialog\n");
    return 1;
  }
  TDialogFormView view(*toolkit);
  return RunConfigureMode(programPath, view);
}

}  // namespace ls
