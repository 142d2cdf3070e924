// The SDL backend as the native one of Linux.
#include "platform/app/NativeBackend.h"
#include "platform/app/sdl/SdlLoop.h"
#include "platform/app/sdl/SdlWindow.h"

namespace ls {

const char* NativeBackendName() { return "sdl"; }

std::unique_ptr<EventLoop> CreateNativeEventLoop() { return std::make_unique<SdlLoop>(); }

std::unique_ptr<Window> CreateNativeShowWindow(EventLoop& loop, const std::string& title) {
  // The window needs the loop made by CreateNativeEventLoop; any other EventLoop gives nullptr
  // instead of an exception.
  auto* sdl = dynamic_cast<SdlLoop*>(&loop);
  if (!sdl) return nullptr;
  return std::make_unique<SdlWindow>(*sdl, title);
}

// `host` is the id of an X window to draw in; SdlWindow throws unless SDL runs the X11 driver.
std::unique_ptr<Window> CreateNativeHostedWindow(EventLoop& loop, unsigned long host) {
  auto* sdl = dynamic_cast<SdlLoop*>(&loop);
  if (!sdl) return nullptr;
  return std::make_unique<SdlWindow>(*sdl, host);
}

bool NativeRunsUnderScreensaverDaemons() { return true; }

}  // namespace ls
