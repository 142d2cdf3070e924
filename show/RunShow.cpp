#include "show/RunShow.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

#include "platform/app/Backend.h"
#include "platform/app/Termination.h"
#include "platform/files/Files.h"
#include "platform/random/Random.h"
#include "show/ScreensaverForm.h"
#include "show/SplashForm.h"

namespace ls {
namespace {

// Smaller windows are previews: they never sound.
constexpr int kSoundMinWidth = 640, kSoundMinHeight = 480;

// Names one screensaver among others for the sound lock: the players of one
// screensaver file share it, the players of another do not.
std::string SoundLockName(const std::string& programPath) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : programPath) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "sound-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

// The whole of one show on `window`, from the start-up form to the deletion
// of the working folder.
void RunShowIn(EventLoop& loop, Window& window, ShowEnvironment env) {
  // A request to end the process closes the show window like the desktop
  // would; the close then takes the normal way out.
  const auto alive = std::make_shared<bool>(true);
  TerminationRequests termination([&loop, &window, weak = std::weak_ptr<bool>(alive)] {
    loop.Post([&window, weak] {
      if (!weak.expired()) window.CloseRequested();
    });
  });

  // The start-up form and the show window are both black and share one
  // platform window: opening a second full-screen window costs about a
  // second, and two of them on top of each other leave their stacking to the
  // desktop.
  TSplashForm splash(window);
  splash.ShowAndPaint();
  {
    env.window = &window;
    TScreensaverForm form(env);
    splash.HandOver();
    // The show window comes up: its view paints over the start-up form.
    window.Show();
    window.InvalidateAll();
    loop.Run();
  }  // the show window's destruction: players stopped, working folder deleted
  splash.Hide();
}

template <typename Body>
int Guarded(Body body) {
  try {
    body();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lanternslide: %s\n", e.what());
    return 1;
  }
}

struct ApplicationScope {
  explicit ApplicationScope(EventLoop& loop) {
    SetApplication(&loop);
    // A different sequence for every show: the base seed comes from the time of day.
    SharedRandom().SetBaseSeed(static_cast<uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count()));
  }
  ~ApplicationScope() { SetApplication(nullptr); }
};

}  // namespace

int RunShowMode(const std::string& programPath) {
  return Guarded([&] {
    std::unique_ptr<EventLoop> loop = CreateEventLoop(BackendKind::kNative);
    ApplicationScope scope(*loop);
    std::unique_ptr<Window> window = CreateShowWindow(*loop, "Screen Saver");
    ShowEnvironment env;
    env.programPath = programPath;
    env.media = BackendKind::kNative;
    env.decodeOnThread = true;
    RunShowIn(*loop, *window, env);
  });
}

int RunHostedShow(const std::string& programPath, const HostedShow& host) {
  return Guarded([&] {
    std::unique_ptr<EventLoop> loop = CreateEventLoop(BackendKind::kNative);
    ApplicationScope scope(*loop);
    std::unique_ptr<Window> window = CreateHostedShowWindow(*loop, host.window);
    std::unique_ptr<InstanceLock> sound;
    if (!host.mute && window->ClientWidth() >= kSoundMinWidth &&
        window->ClientHeight() >= kSoundMinHeight)
      sound = InstanceLock::TryTake(SoundLockName(programPath));
    ShowEnvironment env;
    env.programPath = programPath;
    // Silent players still keep every track's time, so the show's music
    // timing is the same as where it sounds.
    env.media = sound ? BackendKind::kNative : BackendKind::kHeadless;
    env.hosted = true;
    env.decodeOnThread = true;
    RunShowIn(*loop, *window, env);
  });
}

}  // namespace ls
