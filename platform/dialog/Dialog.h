#pragma once
// A modal dialog of fixed size whose controls sit at designed pixel places.
// The caller describes it (DialogDesign: the controls in creation order, each
// with its place and state); a toolkit (platform/gtk, platform/win32) makes
// the controls, runs the dialog, reports clicks and hands the states back.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace ls {

// How a dialog was closed.
enum class ModalResult {
  None,
  Ok,      // the OK button (or Enter)
  Cancel,  // the Cancel button, Esc, the close box, or the end of the session
};

// A place in pixels at 96 dots per inch; toolkits scale it to the screen's.
struct ControlPlace {
  int left = 0;
  int top = 0;
  int width = 0;  // 0 with height 0: a label sized to its text
  int height = 0;
};

enum class ControlKind {
  Panel,        // a lowered bevel one pixel wide
  Image,        // a picture stretched over the control; reports clicks
  PageControl,  // tabs over the pages; the Page controls are its pages, in order
  Page,         // one page of the page control: its caption (no place of its own)
  GroupBox,     // a frame with a caption
  CheckBox,
  Label,        // one line of text
  TrackBar,     // horizontal, one tick per value
  Memo,         // read-only lines with a vertical scroll bar
  Button,       // reports clicks, but for the Cancel button
  Bevel,        // an etched horizontal line
};

enum class ButtonRole {
  Plain,
  Ok,      // the default button: Enter clicks it
  Cancel,  // closes the dialog as Cancel, as Esc does
};

struct DialogControl {
  ControlKind kind = ControlKind::Label;
  std::string name;     // the toolkit names its control after it (tests find it so)
  int page = -1;        // the page it lies on (0 is the first Page); -1 the client area
  ControlPlace place;   // in the client area, or in its page's area
  std::string text;     // caption; a memo's lines joined with '\n'
  bool titleFont = false;            // a label in the title's bold face
  bool checked = false;              // check box
  int min = 0, max = 0, position = 0;  // track bar
  Bitmap picture;                    // image
  bool handCursor = false;           // image: the hand instead of the arrow
  std::string hint;                  // image: tool tip; empty = none
  ButtonRole role = ButtonRole::Plain;
};

struct DialogDesign {
  std::string name;     // the dialog window's name (tests find it so)
  std::string caption;  // the title bar's text
  int clientWidth = 0;
  int clientHeight = 0;
  int activePage = 0;
  std::vector<DialogControl> controls;  // later ones lie above earlier ones
};

// The index in DialogDesign::controls of the control named `name`; -1 when none.
int ControlIndex(const DialogDesign& design, const std::string& name);

// A toolkit's window for one design.
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;
  // Shows the dialog modally until Close, and returns Close's result. The
  // Cancel button, Esc, the close box, the end of the session and a request
  // to end the process close it as Cancel.
  virtual ModalResult ShowModal() = 0;
  // Ends ShowModal with `result` (on the dialog's thread).
  virtual void Close(ModalResult result) = 0;
  // The state the user left control `index` in (check box, track bar).
  virtual bool Checked(int index) const = 0;
  virtual int Position(int index) const = 0;
};

// What the controls report while ShowModal runs, on the dialog's thread.
struct DialogEvents {
  // A button (not the Cancel button) or an image was clicked; Enter clicks
  // the OK button. Once per click, a double click being two.
  std::function<void(int index)> clicked;
};

class DialogToolkit {
 public:
  virtual ~DialogToolkit() = default;
  virtual std::unique_ptr<DialogWindow> Make(const DialogDesign& design, DialogEvents events) = 0;
  // A message box telling the user of a failure, over `owner` when given (a
  // program started from the desktop has no console).
  virtual void ShowError(const DialogWindow* owner, const std::string& message) = 0;
};

// The desktop's toolkit (GTK on Linux, the system's dialogs on Windows);
// none when no display can be opened.
std::unique_ptr<DialogToolkit> OpenDialogToolkit();

}  // namespace ls
