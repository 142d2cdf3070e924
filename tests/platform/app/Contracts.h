#pragma once
// The application layer's contracts, written once (LoopContract.cpp,
// WindowContract.cpp) and run on each backend: every backend's test program
// instantiates them with its kind (headless/, sdl/, win32/).

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/app/Backend.h"
#include "platform/app/EventLoop.h"
#include "platform/app/Window.h"

namespace ls::test {

inline std::string BackendTestName(const testing::TestParamInfo<BackendKind>& info) {
  return BackendName(info.param);
}

// A loop of the backend.
class LoopContract : public testing::TestWithParam<BackendKind> {
 protected:
  std::unique_ptr<EventLoop> loop_ = CreateEventLoop(GetParam());
};

// The same for what only a loop on the real clock does (sdl/, win32/).
class RealTimeLoopContract : public LoopContract {};

// The backend's show window on its loop, hidden; skipped where no window can
// be opened (no display). A headless window is 640 x 480; a native one
// covers the primary display.
class WindowContract : public testing::TestWithParam<BackendKind> {
 protected:
  void SetUp() override {
    try {
      window_ = CreateShowWindow(*loop_, "lanternslide test", 640, 480);
    } catch (const std::runtime_error&) {
      GTEST_SKIP() << "no display";
    }
  }
  std::unique_ptr<EventLoop> loop_ = CreateEventLoop(GetParam());
  std::unique_ptr<Window> window_;
};

}  // namespace ls::test
