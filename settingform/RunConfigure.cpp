#include "settingform/RunConfigure.h"

#include <cstdio>
#include <exception>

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
    return result != TModalResult::Ok && view.KeepFailed() ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lanternslide: %s\n", e.what());
    view.ShowError(e.what());
    return 1;
  }
}

}  // namespace ls
