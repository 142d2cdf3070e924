// lanternslide-tool simulate FILE: runs the show of FILE on the headless
// backends in virtual time and prints its trace, one JSON object per line.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/headless/HeadlessWindow.h"
#include "platform/files/Files.h"
#include "platform/graphics/Png.h"
#include "platform/random/Random.h"
#include "show/ScreensaverForm.h"
#include "tools/Command.h"
#include "tools/Options.h"

namespace ls::tool {
namespace {

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  // Reading each byte as unsigned char keeps bytes above 0x7F out of the c < 0x20 test. As signed
  // chars they would be negative and wrongly escaped.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Writes the trace and, on request, the frames on screen.
class TraceWriter : public ShowObserver {
 public:
  // The loop supplies the virtual tick count stamped on every line and frame name. out receives
  // one JSON object per line.
  TraceWriter(EventLoop& loop, FILE* out) : loop_(loop), out_(out) {}

  // Frames are only written after this call. Until then window_ is null and Frame returns at once.
  void SetFrames(const HeadlessWindow* window, std::string dir) {
    window_ = window;
    framesDir_ = std::move(dir);
  }
  // Stays true until any frame PNG fails to write, and is checked once the show is over.
  bool FramesOk() const { return framesOk_; }

  void ShowStarted(bool packageMode, int images, int tracks) override {
    Line("start", std::string(",\"mode\":") + (packageMode ? "\"package\"" : "\"direct\"") +
                      ",\"images\":" + std::to_string(images) +
                      ",\"tracks\":" + std::to_string(tracks));
  }
  void SplashStarted(const std::optional<std::string>& file, int style) override {
    Line("splash", ",\"file\":" + (file ? JsonString(*file) : std::string("null")) +
                       ",\"style\":" + std::to_string(style));
  }
  void SlideStarted(int index, int style, int step, bool caption) override {
    Line("slide", ",\"index\":" + std::to_string(index) + ",\"style\":" + std::to_string(style) +
                      ",\"step\":" + std::to_string(step) +
                      ",\"caption\":" + (caption ? "true" : "false"));
    // A frame is captured when a slide starts and again when its transition completes.
    Frame("slide", std::to_string(index));
  }
  void SlideSkipped(int index, SkipReason reason) override {
    Line("skip", ",\"index\":" + std::to_string(index) + ",\"reason\":" +
                     JsonString(SkipReasonName(reason)));
  }
  void TransitionCompleted(std::optional<int> index) override {
    Line("complete", ",\"index\":" + (index ? std::to_string(*index) : std::string("null")));
    // A completion without an index belongs to the splash, so its frame file is named with splash
    // instead of a number.
    Frame("complete", index ? std::to_string(*index) : "splash");
  }
  void SoundStarted(int index, const std::string& file) override {
    Line("sound", ",\"index\":" + std::to_string(index) + ",\"file\":" + JsonString(file));
  }
  void TrackStarted(int n, const std::string& file) override {
    Line("track", ",\"n\":" + std::to_string(n) + ",\"file\":" + JsonString(file));
  }
  void TrackEnded(int n) override { Line("trackend", ",\"n\":" + std::to_string(n)); }
  void ShowEnding(ExitReason reason) override {
    Line("exit", ",\"reason\":" + JsonString(ExitReasonName(reason)));
  }
  void End(bool workdirRemoved) {
    Line("end", std::string(",\"workdir_removed\":") + (workdirRemoved ? "true" : "false"));
  }

 private:
  // Each observer call builds its fields with a leading comma, so they follow ev directly.
  // Example: Line("trackend", ",\"n\":2") at tick 1500 prints {"t":1500,"ev":"trackend","n":2}.
  void Line(const char* ev, const std::string& fields) {
    std::fprintf(out_, "{\"t\":%" PRIu32 ",\"ev\":\"%s\"%s}\n", loop_.GetTickCount(), ev,
                 fields.c_str());
  }
  void Frame(const char* what, const std::string& index) {
    if (!window_) return;
    char name[96];
    // Names sort in capture order: the counter is padded to four digits and the tick to seven. The
    // fourth frame, a slide 2 at 12500 ms, is /0003-t0012500-slide-2.png. The leading slash joins
    // the name to framesDir_.
    std::snprintf(name, sizeof name, "/%04d-t%07" PRIu32 "-%s-%s.png", frameNumber_++,
                  loop_.GetTickCount(), what, index.c_str());
    // A failed write does not stop the show; it is only recorded for the final check.
    if (!WritePng(window_->Screen(), framesDir_ + name)) framesOk_ = false;
  }

  EventLoop& loop_;
  FILE* out_;
  const HeadlessWindow* window_ = nullptr;
  std::string framesDir_;
  int frameNumber_ = 0;
  bool framesOk_ = true;
};

int Simulate(const std::vector<std::string>& args) {
  std::string file, inputScript, framesDir;
  // By default the show runs one minute of virtual time with seed 1.
  uint64_t seconds = 60, seed = 1;
  int width = 1024, height = 768;
  const OptionTable table(
      "simulate",
      "Runs the show of FILE (a built screensaver, or a bare player for direct-run\n"
      "mode) in virtual time and prints its trace, one JSON object per line.",
      {OptArg("FILE", &file, ""),
       OptUnsigned("--seconds", "S", &seconds, 2'000'000, "end the show after S virtual seconds"),
       OptSize("--size", &width, &height, 16384, "size of the simulated screen"),
       OptUnsigned("--seed", "K", &seed, UINT64_MAX, "base seed of the random generator"),
       OptString("--input", "EVENTS", &inputScript,
                 "T:key:CODE;T:click;T:move:X,Y;T:deactivate (T in ms)"),
       OptString("--frames", "DIR", &framesDir,
                 "write the frame on screen at every slide and complete as PNG")});
  if (const auto exit = table.Parse(args)) return *exit;
  std::string inputError;
  // The input script is parsed before FILE is checked, so a malformed script is reported as a
  // usage error.
  const auto inputs = ParseInputScript(inputScript, &inputError);
  if (!inputs) return table.UsageError(inputError);
  if (!FileExists(file)) return table.Fail(file + ": no such file");
  if (!framesDir.empty()) {
    // The result of creating the folder is not used. The folder existing afterwards is the test,
    // which also accepts a folder that was already there.
    CreateFolder(framesDir);
    if (!FolderExists(framesDir)) return table.Fail("cannot create the frames folder " + framesDir);
  }

  // The clock starts at 0 with the show window; start-up moves it not at all.
  HeadlessLoop loop(0);
  // The headless loop becomes the application loop for the show. The Restore guard puts the
  // previous loop back on every way out of the function, returns and exceptions alike.
  EventLoop* previous = ApplicationOrNull();
  SetApplication(&loop);
  struct Restore {
    EventLoop* loop;
    ~Restore() { SetApplication(loop); }
  } restore{previous};
  // The generator is seeded before the window and the form exist, so every random choice of the
  // show follows this seed.
  SharedRandom().SetBaseSeed(seed);

  HeadlessWindow window(loop, width, height);
  TraceWriter trace(loop, stdout);
  // The trace writer reads the window's screen through this pointer, and only when --frames was
  // given.
  if (!framesDir.empty()) trace.SetFrames(&window, framesDir);
  window.Show();

  ShowEnvironment env;
  env.programPath = file;
  env.window = &window;
  env.media = BackendKind::kHeadless;
  env.observer = &trace;
  std::string workdir;
  {
    // The inner block ends the form's life before workdirRemoved is computed, and the check after
    // the block depends on that order.
    TScreensaverForm form(env);
    // Scripted inputs are queued on the window before the loop runs. Whatever is still queued is
    // cancelled after Run returns, so no input outlives the form.
    window.Schedule(*inputs);
    Timer limit(loop);
    // --seconds is capped at 2,000,000, so seconds * 1000 is at most 2,000,000,000 and fits the
    // uint32_t interval, whose limit is about 4.29e9.
    limit.SetInterval(static_cast<uint32_t>(seconds * 1000));
    limit.OnTimer = [&] {
      // The timer is disabled first so it cannot fire a second time while the show ends.
      limit.SetEnabled(false);
      form.EndShow(ExitReason::kTime);
    };
    limit.SetEnabled(true);
    // A zero-second limit ends the show at once rather than relying on a zero interval.
    if (seconds == 0) form.EndShow(ExitReason::kTime);
    loop.Run();
    // The name is read while the form still exists, since it cannot be asked once the form is
    // gone.
    workdir = form.WorkingFolder();
    loop.CancelScheduled(&window);
  }  // destroying the form deletes its working folder
  // An empty name means no working folder was made, which counts as removed.
  const bool workdirRemoved = workdir.empty() || !FolderExists(workdir);
  trace.End(workdirRemoved);
  // The trace is flushed so it is complete on stdout before the frames check can return a failure.
  std::fflush(stdout);
  if (!trace.FramesOk()) return table.Fail("could not write every frame into " + framesDir);
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(simulate, "simulate", "run a screensaver's show in virtual time and trace it",
                Simulate);

}  // namespace ls::tool
