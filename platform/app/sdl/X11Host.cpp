/*
 * Lets the program draw inside another program's X window and watch that window. The constructor
 * opens a display connection of its own, checks that the host exists, and maps a black
 * override-redirect child over the host at the host's size. Poll drains every pending event on
 * that connection: it resizes the child to follow the host and marks the host gone on destruction.
 * X errors only bump a process-wide counter, which the code checks after an XSync round trip.
 */
#include "platform/app/sdl/X11Host.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace ls {
namespace {

// The host belongs to another process and may vanish at any moment; Xlib's
// default handler would end the program on the BadWindow or BadDrawable
// that follows (on our connection or on SDL's). Errors are counted instead;
// whoever needs to know checks after a round trip.
int g_xErrors = 0;
int CountXError(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

}  // namespace

X11Host::X11Host(unsigned long host) {
  // Xlib keeps one error handler per process, so this also catches the errors from SDL's
  // connection, and it is set before any request can fail.
  XSetErrorHandler(&CountXError);
  display_ = XOpenDisplay(nullptr);
  if (!display_) throw std::runtime_error("cannot open the X display");
  host_ = host ? host : DefaultRootWindow(display_);
  // Earlier errors are cleared so that only this check counts; the XSync makes the server report a
  // failure of XGetWindowAttributes before the count is read.
  g_xErrors = 0;
  XWindowAttributes attributes{};
  const Status ok = XGetWindowAttributes(display_, host_, &attributes);
  XSync(display_, False);
  if (!ok || g_xErrors) {
    XCloseDisplay(display_);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", host);
    throw std::runtime_error(std::string("window ") + id + " does not exist");
  }
  width_ = attributes.width;
  height_ = attributes.height;
  XSelectInput(display_, host_, StructureNotifyMask);

  XSetWindowAttributes child{};
  child.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  child.override_redirect = True;
  child.event_mask = StructureNotifyMask;
  // X refuses a window with a zero width or height, so a zero-sized host still gets a 1x1 child.
  child_ = XCreateWindow(display_, host_, 0, 0, static_cast<unsigned>(width_ > 0 ? width_ : 1),
                         static_cast<unsigned>(height_ > 0 ? height_ : 1), 0, CopyFromParent,
                         InputOutput, CopyFromParent,
                         CWBackPixel | CWOverrideRedirect | CWEventMask, &child);
  XStoreName(display_, child_, "lanternslide");
  XMapWindow(display_, child_);
  XSync(display_, False);
  if (g_xErrors) {
    XCloseDisplay(display_);
    throw std::runtime_error("cannot draw in the given window");
  }
}

X11Host::~X11Host() {
  // Once the host is gone, the server has already destroyed the child along with it.
  if (!gone_) XDestroyWindow(display_, child_);
  XSync(display_, False);
  XCloseDisplay(display_);
}

X11Host::Change X11Host::Poll() {
  Change change;
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == DestroyNotify &&
        (event.xdestroywindow.window == host_ || event.xdestroywindow.window == child_)) {
      gone_ = true;
    } else if (event.type == ConfigureNotify && event.xconfigure.window == host_ &&
               (event.xconfigure.width != width_ || event.xconfigure.height != height_)) {
      width_ = event.xconfigure.width;
      height_ = event.xconfigure.height;
      XResizeWindow(display_, child_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
      XFlush(display_);
      change.resized = true;
    }
  }
  // gone_ is never cleared, so every later Poll reports the host as gone.
  change.gone = gone_;
  return change;
}

}  // namespace ls
