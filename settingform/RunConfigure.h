#pragma once
// Configure mode: the settings dialog from creation to its close.

#include <memory>
#include <string>

#include "platform/dialog/Dialog.h"
#include "settingform/OptionForm.h"

namespace ls {

// Shows a TOptionForm to the user: a toolkit's dialog (TDialogFormView) or a
// scripted one in tests.
class TOptionFormView {
 public:
  virtual ~TOptionFormView() = default;
  // Shows the filled form modally and returns how it was closed. The OK
  // button first puts the user's choices into the form's check boxes and
  // track bar and calls KeepChoices; only when they are kept does the dialog
  // close with Ok, otherwise it stays open with the choices as they are.
  // Clicks on the banner go to form.BannerImageClick().
  virtual TModalResult ShowModal(TOptionForm& form) = 0;
  // Tells the user why the choices could not be kept, where standard error
  // reaches nobody (a program without a console). Nothing by default.
  virtual void ShowError(const std::string& message) { (void)message; }

  // Writes the choices now in the form to the user settings file. On a
  // failure says why (one line on standard error and ShowError) and returns
  // false.
  bool KeepChoices(TOptionForm& form);
  // Whether a KeepChoices has failed.
  bool KeepFailed() const { return keepFailed_; }

 private:
  bool keepFailed_ = false;
};

// Creates the form for programPath, runs FormCreate and shows it through the
// view. Returns the process exit code: 0, or 1 when the form cannot be made
// or the user's choices could not be kept (the user was told, and closed the
// dialog without them).
int RunConfigureMode(const std::string& programPath, TOptionFormView& view);

// The form on a toolkit's dialog, with its failures in the toolkit's message box.
class TDialogFormView : public TOptionFormView {
 public:
  explicit TDialogFormView(DialogToolkit& toolkit) : toolkit_(toolkit) {}
  TModalResult ShowModal(TOptionForm& form) override;
  void ShowError(const std::string& message) override;

 private:
  DialogToolkit& toolkit_;
  const DialogWindow* shown_ = nullptr;  // while ShowModal runs
};

// Configure mode on the desktop's toolkit (OpenDialogToolkit()). Returns the
// exit code, 1 with one line on standard error also when there is none (no
// display).
int RunConfigureMode(const std::string& programPath, std::unique_ptr<DialogToolkit> toolkit);

}  // namespace ls
