// bench_show: the show's start-up and slide latencies.
//
//   bench_show slide [JPEG...] the time from a slide's tick to the first frame
//                             of its transition, for three 24-megapixel JPEGs
//                             (made when none are given) shown one scene apart
//                             on a 1920x1080 view, in package and random order
//   bench_show esc            the loop's longest hold and the show's end after
//                             Esc, with a 291 s MP3 picture sound ($DISPLAY)
//   bench_show startup SCR    the time from starting SCR /s to the first frame
//                             of the start-up form on the X display ($DISPLAY)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/app/Backend.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/headless/HeadlessWindow.h"
#include "platform/graphics/Picture.h"
#include "show/ScreensaverForm.h"

// Xlib last: its macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A photograph-like 6000x4000 JPEG: smooth gradients with fine noise, so the
// entropy decoding has real work to do; `seed` makes each one different.
bool WriteBigJpeg(const std::string& path, int seed) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = 6000;
  c.image_height = 4000;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(6000 * 3);
  std::mt19937 rng(static_cast<unsigned>(seed));
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < 6000; ++x) {
      const int n = static_cast<int>(rng() % 14);
      row[3 * x] = static_cast<unsigned char>(std::min(255, 60 + seed * 20 + x / 40 + n));
      row[3 * x + 1] = static_cast<unsigned char>(std::min(255, 40 + y / 25 + n));
      row[3 * x + 2] = static_cast<unsigned char>(
          std::min(255, 100 + static_cast<int>(80 * std::sin(x / (300.0 + seed) + y / 500.0)) + n));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return std::fclose(f) == 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// A folder of its own for the show's files and settings.
struct BenchFolder {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench-show-" + std::to_string(getpid()));
  BenchFolder() {
    std::filesystem::create_directories(dir / "tmp");
    setenv("TMPDIR", (dir / "tmp/").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~BenchFolder() { std::filesystem::remove_all(dir); }
  void WriteSettings(const std::string& ini) const {
    FILE* f = std::fopen((dir / "tmp/globalscreensaverini.ini").c_str(), "w");
    std::fputs(ini.c_str(), f);
    std::fclose(f);
  }
};

std::string SlidesIni(const std::vector<std::string>& jpegs, bool random, const std::string& sound) {
  std::string ini = "[Picture]\nImageCount=" + std::to_string(jpegs.size()) +
                    "\nShowImageRandomly=" + (random ? "1" : "0") + "\n[Pictures]\n";
  for (size_t i = 0; i < jpegs.size(); ++i) {
    const std::string k = "File" + std::to_string(i);
    ini += k + "=" + jpegs[i] + "\n" + k + "Size=3\n" + k + "TransitionMode=118\n" + k +
           "SceneDuration=1\n";
    if (!sound.empty()) ini += k + "Sound=" + sound + "\n";
  }
  return ini;
}

// Handles the loop's messages for `ms` of real time.
void PumpReal(ls::EventLoop& loop, double ms, const std::function<bool()>& until = nullptr) {
  const auto end = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(ms * 1000));
  while (Clock::now() < end && !(until && until())) {
    loop.ProcessMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Slide ticks to the first frame of their transitions, with the pictures
// decoded on the show's own thread: in package order the next one while a
// scene is on screen, in random order from the tick on.
int BenchSlide(const std::vector<std::string>& given) {
  BenchFolder folder;
  std::vector<std::string> jpegs = given;
  for (int i = 0; jpegs.size() < 3; ++i) {
    jpegs.push_back((folder.dir / ("big" + std::to_string(i) + ".jpg")).string());
    if (!WriteBigJpeg(jpegs.back(), i)) return 1;
  }
  for (const std::string& jpeg : jpegs) {
    std::vector<double> full, fitted;
    for (bool fit : {false, true}) {
      ls::PictureLoadOptions o;
      if (fit) o.fitWidth = 1920, o.fitHeight = 1080;
      const auto t0 = Clock::now();
      auto b = ls::LoadPictureFile(jpeg, nullptr, o);
      (fit ? fitted : full).push_back(Ms(Clock::now() - t0));
    }
    std::printf("%s (%.1f MB): decode %.1f ms whole, %.1f ms for the 1920x1080 fit box\n",
                jpeg.c_str(), std::filesystem::file_size(jpeg) / 1e6, full[0], fitted[0]);
  }

  for (bool random : {false, true}) {
    folder.WriteSettings(SlidesIni(jpegs, random, ""));
    ls::HeadlessLoop loop(0);
    ls::SetApplication(&loop);
    ls::HeadlessWindow window(loop, 1920, 1080);
    window.Show();
    ls::ShowEnvironment env;
    env.programPath = (folder.dir / "player").string();
    env.window = &window;
    env.media = ls::BackendKind::kHeadless;
    env.decodeOnThread = true;
    std::vector<double> times;
    {
      ls::TScreensaverForm form(env);
      loop.RunFor(150);  // the splash step: no image, first slide armed
      bool waiting = false;
      Clock::time_point first;
      window.onPresented = [&](const ls::Rect&) {
        if (!waiting) return;
        first = Clock::now();
        waiting = false;
      };
      for (int i = 0; i < 6; ++i) {
        // A scene on screen (in real time: the decoding thread's time).
        form.ScreenTimer.SetEnabled(false);
        PumpReal(loop, 1500);
        form.ScreenTimer.SetEnabled(false);
        waiting = true;
        const auto tick = Clock::now();
        form.ScreenTimerTimer();
        PumpReal(loop, 10000, [&] { return !waiting; });
        times.push_back(Ms(first - tick));
        std::printf("  %s order, tick %d (picture %d): %.1f ms\n", random ? "random" : "package",
                    i + 1, form.CurrentPicture() + 1, times.back());
      }
    }
    ls::SetApplication(nullptr);
    std::printf("%s order: tick to first transition frame (1920x1080, 24 MP JPEGs): median "
                "%.1f ms, max %.1f\n",
                random ? "random" : "package", Median(times),
                *std::max_element(times.begin(), times.end()));
  }
  return 0;
}

// A long MP3 picture sound and a 24-megapixel picture on the real loop and
// window: how long the loop is held (apart from the half second the show
// waits after a picture sound starts), and how soon after that wait a key
// pressed during it ends the show.
int BenchEsc() {
  BenchFolder folder;
  const std::string jpeg = (folder.dir / "big.jpg").string();
  const std::string mp3 = (folder.dir / "long.mp3").string();
  if (!WriteBigJpeg(jpeg, 7)) return 1;
  const std::string make = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=291 -q:a 5 '" +
                           mp3 + "'";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "bench_show esc: ffmpeg cannot make the sound\n");
    return 1;
  }
  std::printf("sound: 291 s MP3, %.1f MB; picture: 24 MP JPEG\n",
              std::filesystem::file_size(mp3) / 1e6);
  folder.WriteSettings(SlidesIni({jpeg}, false, mp3));

  struct Observer : ls::ShowObserver {
    void ShowStarted(bool, int, int) override {}
    void SplashStarted(const std::optional<std::string>&, int) override {}
    void SlideStarted(int, int, int, bool) override {}
    void SlideSkipped(int, ls::SkipReason) override {}
    void TransitionCompleted(std::optional<int>) override {}
    void SoundStarted(int, const std::string&) override { soundAt = Clock::now(); }
    void TrackStarted(int, const std::string&) override {}
    void TrackEnded(int) override {}
    void ShowEnding(ls::ExitReason) override { endedAt = Clock::now(); }
    std::optional<Clock::time_point> soundAt, endedAt;
  } observer;

  std::unique_ptr<ls::EventLoop> loop = ls::CreateEventLoop(ls::BackendKind::kNative);
  ls::SetApplication(loop.get());
  std::unique_ptr<ls::Window> window = ls::CreateShowWindow(*loop, "bench");
  window->Show();
  ls::ShowEnvironment env;
  env.programPath = (folder.dir / "player").string();
  env.window = window.get();
  env.media = ls::BackendKind::kNative;
  env.decodeOnThread = true;
  env.observer = &observer;
  // Pings from another thread, every 2 ms: how long each waits for the loop.
  std::atomic<bool> pinging{true};
  std::mutex m;
  std::vector<std::pair<Clock::time_point, double>> pings;  // sent, waited
  {
    ls::TScreensaverForm form(env);
    std::thread pinger([&] {
      while (pinging) {
        const auto sent = Clock::now();
        loop->Post([&, sent] {
          std::lock_guard lock(m);
          pings.push_back({sent, Ms(Clock::now() - sent)});
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    std::thread key([&] {
      while (!observer.soundAt) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      loop->Post([&] { form.FormKeyDown(0x1B, false); });
    });
    loop->Run();
    key.join();
    pinging = false;
    pinger.join();
  }
  ls::SetApplication(nullptr);
  if (!observer.soundAt || !observer.endedAt) return 1;
  // The wait: from the sound's start to half a second later.
  const auto waitStart = *observer.soundAt, waitEnd = waitStart + std::chrono::milliseconds(500);
  double held = 0;
  for (const auto& [sent, waited] : pings) {
    const auto answered = sent + std::chrono::microseconds(static_cast<int64_t>(waited * 1000));
    if (answered < waitStart || sent > waitEnd) {
      held = std::max(held, waited);
    } else {
      // Overlapping the wait: count only what lies outside it.
      held = std::max(held, std::max(0.0, Ms(answered - std::max(waitEnd, sent))));
    }
  }
  std::printf("longest the loop was held outside the sound's wait: %.1f ms\n", held);
  std::printf("Esc pressed 100 ms into the wait: the show ended %.1f ms after the wait's end\n",
              Ms(*observer.endedAt - waitEnd));
  return 0;
}

// The start-up form is black with a white line at (24, 24): look for white
// near the top-left corner with black all around.
bool StartupFormOnScreen(Display* d) {
  const ::Window root = DefaultRootWindow(d);
  XImage* img = XGetImage(d, root, 0, 0, 400, 120, AllPlanes, ZPixmap);
  if (!img) return false;
  int white = 0, black = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 400; ++x) {
      const unsigned long p = XGetPixel(img, x, y) & 0xFFFFFF;
      if ((p & 0xE0E0E0) == 0xE0E0E0 && y >= 20 && y < 50) ++white;  // near white
      if (p == 0) ++black;
    }
  XDestroyImage(img);
  return white >= 10 && black > 400 * 120 * 8 / 10;
}

// The splash image has come: the middle of the screen, black on the start-up
// form, is no longer black (the first frame of its fade is faint, not black).
bool SplashImageOnScreen(Display* d) {
  const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
  XImage* img = XGetImage(d, DefaultRootWindow(d), w / 2 - 32, h / 2 - 32, 64, 64, AllPlanes,
                          ZPixmap);
  if (!img) return false;
  int lit = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) lit += (XGetPixel(img, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(img);
  return lit > 64 * 64 / 2;
}

// Process start to the start-up form's first frame and to the splash
// image's first frame, for a screensaver with a splash image.
int BenchStartup(const std::string& scr) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "bench_show startup: no display\n");
    return 1;
  }
  std::vector<double> forms, splashes;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      execl(scr.c_str(), scr.c_str(), "/s", static_cast<char*>(nullptr));
      _exit(127);
    }
    double form = -1, splash = -1;
    while (Ms(Clock::now() - t0) < 30000 && splash < 0) {
      if (form < 0 && StartupFormOnScreen(d)) form = Ms(Clock::now() - t0);
      if (form >= 0 && SplashImageOnScreen(d)) splash = Ms(Clock::now() - t0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("run %d: start-up form after %.0f ms, splash image after %.0f ms\n", run + 1, form,
                splash);
    forms.push_back(form);
    splashes.push_back(splash);
  }
  XCloseDisplay(d);
  std::printf("process start to the first frame: median %.0f ms; to the splash image's first "
              "frame: median %.0f ms\n",
              Median(forms), Median(splashes));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "slide") return BenchSlide(std::vector<std::string>(argv + 2, argv + argc));
  if (what == "esc") return BenchEsc();
  if (what == "startup" && argc > 2) return BenchStartup(argv[2]);
  std::fprintf(stderr,
               "usage: bench_show slide [JPEG...] | bench_show esc | bench_show startup SCR\n");
  return 2;
}
