#pragma once
// The show's window on SDL: borderless, full screen on the primary display at
// its origin with the desktop's size, always on top, without a taskbar entry.
// Frames go to the window's own pixels (SDL's window surface), only the
// changed rectangles, and those rectangles alone are sent to the display.
// While the window is shown the desktop's screensaver and blanking are held
// off.
//
// Or hosted: inside a window another program gives (X11Host), at its size
// and following it, with nothing asked of the desktop: no screensaver held
// off, no raise, no cursor hidden. Its close is requested when the host
// window goes away.

#include <cstdint>
#include <memory>

#include "platform/app/EventLoop.h"
#include "platform/app/Window.h"

union SDL_Event;
struct SDL_Window;
struct SDL_Surface;

namespace ls {

class SdlLoop;
class X11Host;

class SdlWindow : public Window {
 public:
  // Throws std::runtime_error when SDL cannot open a window (no display).
  SdlWindow(SdlLoop& loop, const std::string& title);
  // Hosted in the X window `host` (0: the root window). Throws
  // std::runtime_error when the window does not exist or SDL does not run on X11.
  SdlWindow(SdlLoop& loop, unsigned long host);
  ~SdlWindow() override;

  void Show() override;
  void Hide() override;
  bool Visible() const override { return visible_; }
  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  using Window::Present;
  void Present(const Bitmap& frame, std::span<const Rect> areas) override;
  std::string PresentPath() const override;
  std::optional<Pixel> ScreenPixel(int x, int y) const override;
  Bitmap NewFrameBitmap(int width, int height) override;
  Point CursorPos() const override;
  void ShowCursor(bool visible) override;

  uint32_t Id() const { return id_; }
  // The X11 window behind it (0 on other video drivers); for tests and tools.
  unsigned long XWindowId() const;
  // One SDL event meant for this window; called by SdlLoop.
  void HandleEvent(const SDL_Event& e);

 private:
  void Attach();
  bool AttachSurface();

  SdlLoop& sdlLoop_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool sameLayout_ = true;
  uint32_t id_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = false;
  std::string presentPath_;
  bool leftDown_ = false;
  bool screensaverHeld_ = false;
  std::unique_ptr<X11Host> host_;
  Timer hostWatch_;
  // Frames in shared memory the X server reads (see SdlWindow.cpp).
  struct SharedFrames;
  std::unique_ptr<SharedFrames> shared_;
  bool PresentShared(const Bitmap& frame, std::span<const Rect> areas);
  // Whether frames handed out now lie in shared memory.
  bool SharesFrames() const;
};

// The Windows virtual-key code of an SDL key (SDL_Keycode); vk::kUnknown for
// a key without one.
int VirtualKeyFromSdl(int32_t sdlKeycode);

}  // namespace ls
