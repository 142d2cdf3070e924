#pragma once
// A window another program gives us to draw in (a screensaver daemon's window
// for one monitor, a settings app's preview box, or the root window): we draw
// in a child window of our own that covers it, and watch it through a display
// connection of our own. On the given window we select nothing but structure
// events: the X server lets one client only select button presses on a
// window, and the window's input belongs to the program that made it.

#include <cstdint>

struct _XDisplay;

namespace ls {

class X11Host {
 public:
  // Opens the display and makes the child (override-redirect, so no window
  // manager frames it) at the size of `host`, 0 naming the root window.
  // Throws std::runtime_error naming the window when it does not exist.
  explicit X11Host(unsigned long host);
  ~X11Host();
  X11Host(const X11Host&) = delete;
  X11Host& operator=(const X11Host&) = delete;

  unsigned long Child() const { return child_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // What happened to the host since the last call. A new size is given to
  // the child at once.
  struct Change {
    bool gone = false;     // the host (and so the child) is destroyed
    bool resized = false;  // Width and Height changed
  };
  Change Poll();

 private:
  _XDisplay* display_ = nullptr;
  unsigned long host_ = 0;
  unsigned long child_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool gone_ = false;
};

}  // namespace ls
