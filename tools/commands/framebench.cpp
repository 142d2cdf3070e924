// lanternslide-tool framebench: how evenly a transition keeps its pace on a
// real window, and what presenting its frames costs. Runs whole transitions
// (default step 2: 50 frames, delay 40) on the native backend's full-screen
// window and reports the intervals between frames, the time of one paint
// (putting the frame's changed rectangles on screen) and what a memcpy of as
// many bytes takes. Every transition's last frame is read back from the
// display: a frame that never arrived fails the run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TransitionView/StyleCatalogue.h"
#include "TransitionView/TransitionView.h"
#include "platform/app/Backend.h"
#include "tools/Command.h"
#include "tools/commands/FrameTools.h"

namespace ls::tool {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Milliseconds per byte of a plain memcpy of one frame, the floor any present
// path is measured against.
double MemcpyMsPerByte(int w, int h) {
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(Pixel);
  std::vector<Pixel> from(bytes / sizeof(Pixel), 0x00808080u), to(bytes / sizeof(Pixel));
  std::vector<double> times;
  for (int i = 0; i < 9; ++i) {
    from[static_cast<size_t>(i)] = static_cast<Pixel>(i);  // no copy of a copy
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    times.push_back(Ms(Clock::now() - start));
    if (to[static_cast<size_t>(i)] != static_cast<Pixel>(i)) return 0;
  }
  return Median(times) / static_cast<double>(bytes);
}

struct Result {
  int style = 0;
  int frames = 0;
  double meanInterval = 0, worstInterval = 0, meanOff = 0;
  double paintMs = 0;         // median time of one paint
  double changedPixels = 0;   // mean pixels presented per paint
  bool arrived = true;        // the last frame is what the display shows
};

// Points where the display must show the view's last frame.
bool LastFrameArrived(const Window& window, const Bitmap& frame) {
  const int w = std::min(window.ClientWidth(), frame.Width());
  const int h = std::min(window.ClientHeight(), frame.Height());
  const int points[][2] = {{w / 2, h / 2}, {1, 1}, {w - 2, h - 2}, {w / 5, h * 4 / 5}};
  bool readable = false;
  for (const auto& p : points) {
    const std::optional<Pixel> shown = window.ScreenPixel(p[0], p[1]);
    if (!shown) continue;
    readable = true;
    if (*shown != (frame.At(p[0], p[1]) & 0xFFFFFFu)) return false;
  }
  return readable;
}

int Run(const std::vector<std::string>& args) {
  std::vector<int> styles;
  int step = 2, delay = 40;
  bool threaded = false;
  const OptionTable table(
      "framebench",
      "Runs one transition per listed style in the show window (full screen)\n"
      "and prints, per style, the mean and worst interval between frames, the\n"
      "median time of one paint, the pixels it presented and the time a memcpy\n"
      "of as many bytes takes, in milliseconds. Exits 1 when a transition's last\n"
      "frame cannot be read back from the display.",
      {OptStyles("--styles", &styles, kStyleCount,
                 "style numbers and ranges (default 1,5,60,84,118,119)"),
       OptInt("--step", "S", &step, 1, 100, "progress step; 2 gives 50 frames"),
       OptInt("--delay", "MS", &delay, 0, 65535, "minimum time per frame"),
       OptFlag("--threaded", &threaded, "pace with the animation thread instead of the loop")});
  if (const auto exit = table.Parse(args)) return *exit;
  if (styles.empty()) styles = {1, 5, 60, 84, 118, 119};

  const std::unique_ptr<EventLoop> loopOwner = CreateEventLoop(BackendKind::kNative);
  EventLoop& loop = *loopOwner;
  SetApplication(&loop);
  const std::unique_ptr<Window> windowOwner = CreateShowWindow(loop, "lanternslide framebench");
  Window& window = *windowOwner;
  const int W = window.ClientWidth(), H = window.ClientHeight();
  TTransitionView view(window);
  view.SetColor(0);
  window.Show();
  loop.ProcessMessages();

  // Paints are timed around the view's own paint handler; no frame handler
  // is set, so the frames are drawn and invalidated as in the show.
  bool measuring = false;
  std::vector<double> paintMs;
  double pixels = 0;
  const auto viewPaint = window.handlers.onPaint;
  window.handlers.onPaint = [&](const DirtyArea& area) {
    const auto start = Clock::now();
    viewPaint(area);
    if (!measuring) return;
    paintMs.push_back(Ms(Clock::now() - start));
    for (const Rect& r : area.Rects()) pixels += static_cast<double>(r.Width()) * r.Height();
  };

  const Bitmap pictures[2] = {TestOldPicture(W, H), TestNewPicture(W, H)};
  std::vector<Result> results;
  int next = 0;
  for (int style : styles) {
    // Bring the view to a picture first, then time the transition to the
    // other one.
    view.SetThreaded(false);
    view.SetStyle(0);
    view.SetPicture(pictures[next]);
    view.Execute();
    next ^= 1;

    std::vector<Clock::time_point> frameEnd;
    paintMs.clear();
    pixels = 0;
    view.OnProgress = [&] { frameEnd.push_back(Clock::now()); };
    view.OnComplete = [&] { loop.Terminate(); };
    view.SetPicture(pictures[next]);
    next ^= 1;
    view.SetStyle(static_cast<TShowStyle>(style));
    view.SetStep(static_cast<uint16_t>(step));
    view.SetDelay(static_cast<uint16_t>(delay));
    view.SetThreaded(threaded);
    measuring = true;
    view.Execute();
    if (threaded) {
      loop.ResetTerminated();
      loop.Run();
    }
    measuring = false;
    view.OnProgress = nullptr;
    view.OnComplete = nullptr;

    // The reset frame (if any) precedes the run's own frames.
    const size_t perRun = static_cast<size_t>((100 + step - 1) / step);
    const size_t first = frameEnd.size() > perRun ? frameEnd.size() - perRun : 0;
    Result r;
    r.style = style;
    r.frames = static_cast<int>(frameEnd.size() - first);
    r.paintMs = Median(paintMs);
    r.changedPixels = paintMs.empty() ? 0 : pixels / static_cast<double>(paintMs.size());
    int intervals = 0;
    for (size_t i = first + 1; i < frameEnd.size(); ++i) {
      const double d = Ms(frameEnd[i] - frameEnd[i - 1]);
      r.meanInterval += d;
      r.meanOff += std::abs(d - delay);
      r.worstInterval = std::max(r.worstInterval, d);
      ++intervals;
    }
    if (intervals) {
      r.meanInterval /= intervals;
      r.meanOff /= intervals;
    }
    r.arrived = LastFrameArrived(window, view.ScreenBitmap());
    results.push_back(r);
  }
  SetApplication(nullptr);

  const double msPerByte = MemcpyMsPerByte(W, H);
  std::printf("window %dx%d, step %d, delay %d ms, %s pacing, %s\n", W, H, step, delay,
              threaded ? "thread" : "loop", window.PresentPath().c_str());
  std::printf("memcpy of a whole frame: %.2f ms\n",
              msPerByte * W * H * static_cast<double>(sizeof(Pixel)));
  std::printf("%5s %6s %9s %9s %9s %8s %10s %9s %7s %8s\n", "style", "frames", "mean int",
              "worst int", "mean off", "paint", "changed", "memcpy", "ratio", "arrived");
  bool allArrived = true;
  for (const Result& r : results) {
    const double copy = msPerByte * r.changedPixels * static_cast<double>(sizeof(Pixel));
    std::printf("%5d %6d %9.2f %9.2f %9.2f %8.2f %9.1f%% %9.2f %7.2f %8s\n", r.style, r.frames,
                r.meanInterval, r.worstInterval, r.meanOff, r.paintMs,
                100.0 * r.changedPixels / (static_cast<double>(W) * H), copy,
                copy > 0 ? r.paintMs / copy : 0.0, r.arrived ? "yes" : "NO");
    allArrived = allArrived && r.arrived;
  }
  if (!allArrived) {
    std::fprintf(stderr, "framebench: the display does not show a transition's last frame\n");
    return 1;
  }
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(framebench, "framebench",
                "frame intervals and present costs of whole transitions on the real window", Run);

}  // namespace ls::tool
