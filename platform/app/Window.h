#pragma once
// A top-level window of the program, as the forms see it: a client area that
// shows bitmaps, and input reported in the platform's terms (virtual-key
// codes, client coordinates, the global cursor position).
//
// Backends: SDL or Win32 (borderless full screen, always on top, no taskbar
// entry) and headless (an in-memory frame buffer, scripted input).
//
// Painting follows the platform's rules: Invalidate only marks an area; the
// loop paints it when it has nothing else to do in a pass (or Update paints it
// at once), by calling onPaint with the invalid area, and the content puts its
// pixels on screen with Present. Nothing is ever erased in between. The
// invalid area is kept as a few rectangles, and Present sends only those.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/DirtyArea.h"
#include "platform/graphics/Geometry.h"

namespace ls {

class EventLoop;

// Windows virtual-key codes used by the program and its tests.
namespace vk {
inline constexpr int kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                     kMenu = 0x12, kPause = 0x13, kCapital = 0x14, kEscape = 0x1B, kSpace = 0x20,
                     kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25,
                     kUp = 0x26, kRight = 0x27, kDown = 0x28, kSnapshot = 0x2C, kInsert = 0x2D,
                     kDelete = 0x2E, kLWin = 0x5B, kRWin = 0x5C, kApps = 0x5D, kNumpad0 = 0x60,
                     kMultiply = 0x6A, kAdd = 0x6B, kSeparator = 0x6C, kSubtract = 0x6D,
                     kDecimal = 0x6E, kDivide = 0x6F, kF1 = 0x70, kNumLock = 0x90,
                     kScroll = 0x91, kOem1 = 0xBA, kOemPlus = 0xBB, kOemComma = 0xBC,
                     kOemMinus = 0xBD, kOemPeriod = 0xBE, kOem2 = 0xBF, kOem3 = 0xC0,
                     kOem4 = 0xDB, kOem5 = 0xDC, kOem6 = 0xDD, kOem7 = 0xDE,
                     // A key the platform reports but that has no code of its own.
                     kUnknown = 0xFF;
}  // namespace vk

struct WindowHandlers {
  // A key went down; `virtualKey` is a Windows virtual-key code (27 = Esc);
  // `alt` is true while Alt is held (a system key).
  std::function<void(int virtualKey, bool alt)> onKeyDown;
  // A click (left button pressed and released) on the client area.
  std::function<void()> onClick;
  // The mouse moved over the client area (client coordinates).
  std::function<void(int x, int y)> onMouseMove;
  // The mouse entered or left the client area.
  std::function<void()> onMouseEnter;
  std::function<void()> onMouseLeave;
  // The window lost activation after it had been activated once.
  std::function<void()> onDeactivate;
  // The user or the desktop asked the window to close; when unset, the loop
  // is terminated.
  std::function<void()> onClose;
  // The desktop session ends (Windows logoff): the process may be ended
  // right after this returns, so whatever must not be left behind goes here,
  // at once. A close request follows.
  std::function<void()> onEndSession;
  // The client area changed its size.
  std::function<void()> onResize;
  // The window needs its invalid area painted; the content calls Present.
  std::function<void(const DirtyArea& invalid)> onPaint;
};

class Window {
 public:
  // Registers with the loop, which then paints the window's invalid area.
  explicit Window(EventLoop& loop);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  EventLoop& Loop() const { return loop_; }

  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  Rect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

  // Marks part of the client area as needing a paint (no erase).
  void Invalidate(const Rect& r);
  void InvalidateAll() { Invalidate(ClientRect()); }
  bool NeedsPaint() const { return !invalid_.IsEmpty(); }
  const DirtyArea& InvalidRects() const { return invalid_; }
  // The bounding rectangle of everything marked.
  Rect InvalidArea() const { return invalid_.Bounds(); }
  // Paints the invalid area now: calls onPaint once when anything is invalid.
  // The area counts as valid before onPaint runs, so a paint handler that
  // ignores the call leaves nothing behind (as the platform's paint does).
  void Update();

  // Puts the parts `areas` of a client-sized bitmap on screen, together.
  virtual void Present(const Bitmap& frame, std::span<const Rect> areas) = 0;
  void Present(const Bitmap& frame, const DirtyArea& areas) { Present(frame, areas.Rects()); }
  void Present(const Bitmap& frame, const Rect& area) { Present(frame, std::span(&area, 1)); }
  // A black client-sized bitmap for the content to draw its frames in. A
  // window may place it where the display reads it directly (shared memory
  // on X11), so that presenting it costs no copy; plain memory otherwise.
  virtual Bitmap NewFrameBitmap(int width, int height) { return Bitmap(width, height); }
  // How Present reaches the screen, in a few words for benchmarks and logs
  // ("SDL renderer opengl, vsync on"); windows that only keep the frame in
  // memory need not say.
  virtual std::string PresentPath() const { return "in memory"; }

  // What the display shows at a point of the client area, read back from the
  // display itself (for benchmarks and tests: proof that a frame arrived);
  // nullopt where it cannot be read.
  virtual std::optional<Pixel> ScreenPixel(int x, int y) const;

  // The cursor's position on the screen.
  virtual Point CursorPos() const = 0;
  virtual void ShowCursor(bool visible) = 0;

  WindowHandlers handlers;

  // Asks the window to close as the desktop does: onClose runs, or without
  // it the loop is terminated.
  void CloseRequested();

 protected:
  // Backends report input through these; each does nothing without a handler.
  void KeyDown(int virtualKey, bool alt);
  void Click();
  void MouseMove(int x, int y);
  void MouseEnter();
  void MouseLeave();
  // Reports a deactivation only once the window was activated.
  void Activated() { everActivated_ = true; }
  void Deactivated();

 private:
  EventLoop& loop_;
  DirtyArea invalid_;
  bool everActivated_ = false;
};

}  // namespace ls
