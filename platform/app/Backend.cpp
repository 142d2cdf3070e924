/*
 * Maps backend names to kinds and builds the loop and show window of the chosen backend. The
 * headless types are made here; everything else goes to the native factories. A window's backend
 * follows the actual type of the loop passed in, so a window always matches its loop.
 */
#include "platform/app/Backend.h"

#include <stdexcept>

#include "platform/app/NativeBackend.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/headless/HeadlessWindow.h"

namespace ls {

std::optional<BackendKind> BackendByName(std::string_view name) {
  // Both the generic name and the native backend's own name give the native kind.
  if (name == "native" || name == NativeBackendName()) return BackendKind::kNative;
  if (name == "headless") return BackendKind::kHeadless;
  return std::nullopt;
}

const char* BackendName(BackendKind kind) {
  return kind == BackendKind::kNative ? NativeBackendName() : "headless";
}

std::unique_ptr<EventLoop> CreateEventLoop(BackendKind kind) {
  if (kind == BackendKind::kHeadless) return std::make_unique<HeadlessLoop>();
  return CreateNativeEventLoop();
}

std::unique_ptr<Window> CreateShowWindow(EventLoop& loop, const std::string& title,
                                         int headlessWidth, int headlessHeight) {
  if (auto* headless = dynamic_cast<HeadlessLoop*>(&loop))
    return std::make_unique<HeadlessWindow>(*headless, headlessWidth, headlessHeight);
  // A null result means the native backend cannot serve this loop.
  if (std::unique_ptr<Window> window = CreateNativeShowWindow(loop, title)) return window;
  throw std::runtime_error("no window backend for this loop");
}

std::unique_ptr<Window> CreateHostedShowWindow(EventLoop& loop, unsigned long host) {
  if (std::unique_ptr<Window> window = CreateNativeHostedWindow(loop, host)) return window;
  throw std::runtime_error("this system cannot draw in another program's window");
}

}  // namespace ls
