#pragma once
// The form on a toolkit's dialog: its components laid out as the toolkit's
// controls, the OK button's rule, and the banner's click.

#include <functional>
#include <memory>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "settingform/OptionForm.h"

namespace ls {

// The form's components as a toolkit makes them: each shown component in
// creation order, placed in the client area or in its page's area.
DialogDesign DesignOf(const TOptionForm& form);

class TOptionDialog {
 public:
  // Makes the toolkit's dialog for the filled form. keepChoices: asked on
  // OK after the form took the user's choices; the dialog closes only when
  // they are kept (none: always).
  TOptionDialog(TOptionForm& form, DialogToolkit& toolkit, std::function<bool()> keepChoices = nullptr);

  // Shows the dialog modally until OK, Cancel, Esc or the close box; on OK
  // the form's check boxes and track bar hold the user's choices.
  TModalResult ShowModal() { return window_->ShowModal(); }
  void Close(TModalResult result) { window_->Close(result); }
  DialogWindow& Window() { return *window_; }

 private:
  void Clicked(int index);
  void TakeChoices();

  TOptionForm& form_;
  std::function<bool()> keepChoices_;
  std::vector<TControl*> shown_;  // the window's controls, by index
  std::unique_ptr<DialogWindow> window_;
};

}  // namespace ls
