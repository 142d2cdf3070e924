#pragma once
// Dialogs on GTK3: a fixed window whose controls sit at their designed pixel
// places (GtkFixed containers), named after the design's controls.

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"

typedef struct _GtkWidget GtkWidget;

namespace ls {

// Initialises GTK once for the process; false when no display can be opened.
bool InitGtk();

class GtkDialogWindow : public DialogWindow {
 public:
  // Builds the dialog (InitGtk must have succeeded).
  GtkDialogWindow(const DialogDesign& design, DialogEvents events);
  ~GtkDialogWindow() override;
  GtkDialogWindow(const GtkDialogWindow&) = delete;
  GtkDialogWindow& operator=(const GtkDialogWindow&) = delete;

  ModalResult ShowModal() override;
  void Close(ModalResult result) override;
  bool Checked(int index) const override;
  int Position(int index) const override;

  GtkWidget* Window() const { return window_; }
  // The widget named after a control of the design (or the dialog's own
  // name); nullptr when none.
  GtkWidget* Find(const std::string& name) const;
  // Draws the dialog's client area into a PNG file; false on failure.
  bool SaveScreenshot(const std::string& pngPath) const;

 private:
  void Build(const DialogDesign& design);
  void Clicked(int index);

  DialogEvents events_;
  GtkWidget* window_ = nullptr;
  std::vector<GtkWidget*> controls_;  // by the design's index
  int okButton_ = -1;                 // the design's index of the default button
  ModalResult result_ = ModalResult::None;
  void* loop_ = nullptr;  // the GMainLoop of ShowModal
};

class GtkDialogToolkit : public DialogToolkit {
 public:
  std::unique_ptr<DialogWindow> Make(const DialogDesign& design, DialogEvents events) override;
  void ShowError(const DialogWindow* owner, const std::string& message) override;
};

}  // namespace ls
