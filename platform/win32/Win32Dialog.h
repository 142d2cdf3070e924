#pragma once
// Dialogs on Windows: a modal dialog whose client area and controls sit at
// their designed pixel places at 96 dots per inch, scaled with the monitor's
// DPI. Every control is a direct child of the dialog window with an id of its
// own (ControlId), so GetDlgItem finds it, also from another process (the
// dialog is found by its title). The OK and Cancel buttons are the system's
// IDOK and IDCANCEL, so Enter and Esc answer them as in any dialog. Pages
// have no window of their own: the page control shows and hides their
// controls.

#include <memory>
#include <string>

#include "platform/dialog/Dialog.h"

struct HWND__;

namespace ls {

class Win32DialogWindow : public DialogWindow {
 public:
  Win32DialogWindow(const DialogDesign& design, DialogEvents events);
  ~Win32DialogWindow() override;
  Win32DialogWindow(const Win32DialogWindow&) = delete;
  Win32DialogWindow& operator=(const Win32DialogWindow&) = delete;

  // Runs the dialog on the calling thread. Throws std::runtime_error when
  // the system refuses to create it.
  ModalResult ShowModal() override;
  void Close(ModalResult result) override;
  bool Checked(int index) const override;
  int Position(int index) const override;

  // The dialog window while ShowModal runs, else nullptr.
  HWND__* Handle() const;
  // The control named `name` while ShowModal runs; nullptr otherwise or
  // when the design has no such control.
  HWND__* Find(const std::string& name) const;

  // The id of the control named `name` in a dialog of `design`; 0 when none.
  static int ControlId(const DialogDesign& design, const std::string& name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Win32DialogToolkit : public DialogToolkit {
 public:
  std::unique_ptr<DialogWindow> Make(const DialogDesign& design, DialogEvents events) override;
  // A message box over the dialog: a screensaver's settings run without a console.
  void ShowError(const DialogWindow* owner, const std::string& message) override;
};

}  // namespace ls
