/*
 * Connects the Win32 event loop and window to the native-backend factories. A show window is made
 * only when the loop really is a Win32Loop, and nullptr otherwise. A hosted window is never made
 * on Windows.
 */
#include "platform/app/NativeBackend.h"
#include "platform/app/win32/Win32Loop.h"
#include "platform/app/win32/Win32Window.h"

namespace ls {

const char* NativeBackendName() { return "win32"; }

std::unique_ptr<EventLoop> CreateNativeEventLoop() { return std::make_unique<Win32Loop>(); }

std::unique_ptr<Window> CreateNativeShowWindow(EventLoop& loop, const std::string& title) {
  auto* win32 = dynamic_cast<Win32Loop*>(&loop);
  if (!win32) return nullptr;
  return std::make_unique<Win32Window>(*win32, title);
}

std::unique_ptr<Window> CreateNativeHostedWindow(EventLoop&, unsigned long) { return nullptr; }

bool NativeRunsUnderScreensaverDaemons() { return false; }

}  // namespace ls
