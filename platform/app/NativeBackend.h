#pragma once
// What each native backend of the application layer provides (platform/app/sdl
// on Linux, platform/app/win32 on Windows); Backend.h chooses between it and
// the headless backend.

#include <memory>
#include <string>

#include "platform/app/EventLoop.h"
#include "platform/app/Window.h"

namespace ls {

// The backend's own name ("sdl", "win32").
const char* NativeBackendName();
// Throws std::runtime_error when the backend cannot start.
std::unique_ptr<EventLoop> CreateNativeEventLoop();
// The show's window on a loop made by CreateNativeEventLoop, created hidden,
// with the primary display's size; nullptr when `loop` is of another backend.
// Throws std::runtime_error when no window can be opened.
std::unique_ptr<Window> CreateNativeShowWindow(EventLoop& loop, const std::string& title);
// The show's window inside another program's window `host` (0: the whole
// screen's root window), at its size; nullptr when `loop` is of another
// backend or the backend cannot host. Throws std::runtime_error when `host`
// names no window.
std::unique_ptr<Window> CreateNativeHostedWindow(EventLoop& loop, unsigned long host);
// Whether a screensaver daemon starts our screensavers on this system (hack
// mode): true on Linux, false on Windows, where the system does.
bool NativeRunsUnderScreensaverDaemons();

}  // namespace ls
