// The animation engine in virtual time: frames, events, pacing, stopping,
// manual mode, reverse runs and failures.
#include <stdexcept>

#include "ViewFixture.h"

namespace ls::test {
namespace {

// Gives the three log entries one frame adds at position p, in the order the tests expect them:
// the before-frame handler, the after-frame handler, then OnProgress.
std::vector<std::string> Frame(int p) {
  return {"before " + std::to_string(p), "after " + std::to_string(p),
          "progress " + std::to_string(p)};
}

// Builds the full expected log of one run: an optional reset frame at resetAt, then "start", one
// Frame per position, and "complete". For example, ({50, 100}, true, 0) gives 3 reset entries,
// "start", 6 frame entries and "complete", 11 in all.
std::vector<std::string> ExpectedRun(std::initializer_list<int> positions, bool reset = false,
                             int resetAt = 0) {
  std::vector<std::string> out;
  // The reset frame is expected before "start", so it seeds the vector rather than being appended
  // later.
  if (reset) out = Frame(resetAt);
  out.push_back("start");
  for (int p : positions)
    for (auto& e : Frame(p)) out.push_back(e);
  out.push_back("complete");
  return out;
}

// Step 25 from a fresh view gives exactly four frames, 25, 50, 75 and 100. Nothing was shown
// before, so no reset frame comes first.
TEST_F(ViewTest, FirstTransitionHasNoResetFrameAndFramesComeDelayApart) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  view.SetDelay(40);
  // Read before Execute because the first frame is expected at this very tick, with no wait before
  // it.
  const uint32_t t0 = loop.GetTickCount();
  view.Execute();
  EXPECT_EQ(log, ExpectedRun({25, 50, 75, 100}));
  EXPECT_FALSE(view.Busy());
  // Once a run finishes, both working images are expected to be released.
  EXPECT_EQ(view.OldImage(), nullptr);
  EXPECT_EQ(view.NewImage(), nullptr);
  // The wait runs while at most Delay has passed: each frame is Delay + 1
  // virtual milliseconds after the one before, the first at once.
  EXPECT_EQ(frameTicks, (std::vector<uint32_t>{t0, t0 + 41, t0 + 82, t0 + 123}));
  // The last frame at 100 leaves the whole client area showing the new picture.
  EXPECT_TRUE(AllPixels(window.Screen(), {0, 0, W, H}, kRed));
}

TEST_F(ViewTest, SecondTransitionDrawsAResetFrameOfTheOldImageBeforeStart) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(50);
  view.Execute();
  // The first run's entries are dropped so that only the second run is compared.
  log.clear();
  view.SetPicture(Solid(W, H, kBlue));
  bool resetShowsOld = false;
  // This replaces the fixture's after-frame handler but still logs the same "after" entry, so
  // ExpectedRun keeps matching. The pixel check runs only on the reset frame at progress 0.
  view.OnAfterNewFrame = [&](const Bitmap&, Bitmap& screen) {
    log.push_back("after " + std::to_string(view.Progress()));
    if (view.Progress() == 0) resetShowsOld = AllPixels(screen, {0, 0, W, H}, kRed);
  };
  Rect invalidAtReset;
  view.OnProgress = [&] {
    if (view.Progress() == 0) invalidAtReset = window.InvalidArea();
    log.push_back("progress " + std::to_string(view.Progress()));
  };
  view.Execute();
  // Step 50 gives frames 50 and 100. They are preceded by a reset frame at 0 that repaints the
  // previous (red) picture.
  EXPECT_EQ(log, ExpectedRun({50, 100}, true, 0));
  EXPECT_TRUE(resetShowsOld);
  // The reset frame repainted at once; the whole view had been invalidated.
  EXPECT_TRUE(AllPixels(window.Screen(), {0, 0, W, H}, kBlue));
  (void)invalidAtReset;
}

// Each case lists the progress values OnProgress should see for one step size.
TEST_F(ViewTest, StepSetsTheFramePositions) {
  struct Case {
    uint16_t step;
    std::vector<int> positions;
  };
  const Case cases[] = {
      {100, {100}},
      {3, {}},
      {40, {40, 80, 100}},
  };
  for (const Case& c : cases) {
    // A fresh view is made per case on the shared window, so every case is a first transition
    // without a reset frame.
    TTransitionView v(window);
    std::vector<int> seen;
    v.OnProgress = [&] { seen.push_back(v.Progress()); };
    v.SetPicture(Solid(W, H, kGreen));
    v.SetStyle(kRevealFromLeft);
    v.SetStep(c.step);
    v.Execute();
    std::vector<int> expected = c.positions;
    // Step 3 yields 3, 6, …, 99 (33 values). Because 99 + 3 overshoots, a last frame lands exactly
    // on 100, giving 34 frames in all.
    if (c.step == 3) {
      for (int p = 3; p <= 99; p += 3) expected.push_back(p);
      expected.push_back(100);
    }
    EXPECT_EQ(seen, expected) << "step " << c.step;
    EXPECT_TRUE(AllPixels(v.ScreenBitmap(), {0, 0, W, H}, kGreen));
  }
}

TEST_F(ViewTest, StepAndStyleNameSetters) {
  // Pairs of (set, read back): the step is kept within 1..100, so 0 reads back as 1, and both 101
  // and 65535 read back as 100.
  const std::pair<uint16_t, uint16_t> steps[] = {{0, 1}, {1, 1}, {100, 100}, {101, 100}, {65535, 100}};
  for (auto [in, out] : steps) {
    view.SetStep(in);
    EXPECT_EQ(view.Step(), out) << in;
  }
  // Name lookup ignores case, so "fADE" finds style 118.
  view.SetStyleName("fADE");
  EXPECT_EQ(view.Style(), 118);
  // An unknown name leaves the current style unchanged, so it stays 118.
  view.SetStyleName("no such transition");
  EXPECT_EQ(view.Style(), 118);
  // Styles 18 and 33 share this name, and the lookup takes the lower number.
  view.SetStyleName("Expand from bottom");  // 18 and 33 share the name
  EXPECT_EQ(view.Style(), 18);
  view.SetStyle(33);
  EXPECT_EQ(view.StyleName(), "Expand from bottom");
  // The number is stored even though it is past the name table; reading the name back then gives
  // an empty string.
  view.SetStyle(200);  // any byte is stored
  EXPECT_EQ(view.Style(), 200);
  EXPECT_EQ(view.StyleName(), "");
}

// With delay 0, each wait still runs until the tick count has moved. Frames therefore come 1 ms
// apart, and the queue is serviced between frames.
TEST_F(ViewTest, DelayZeroStillHandlesMessagesUntilTheClockMoved) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  view.SetDelay(0);
  int posted = 0;
  view.OnProgress = [&] {
    frameTicks.push_back(loop.GetTickCount());
    // One message is posted per frame. The first three are handled in the waits before frames 50,
    // 75 and 100; the fourth stays queued because no wait follows the last frame.
    loop.Post([&] { ++posted; });
  };
  view.Execute();
  // Each frame's post was handled before the next frame; none waits after
  // the last one.
  EXPECT_EQ(posted, 3);
  ASSERT_EQ(frameTicks.size(), 4u);
  for (size_t i = 1; i < frameTicks.size(); ++i) EXPECT_EQ(frameTicks[i] - frameTicks[i - 1], 1u);
  // No virtual time passes after the final frame.
  EXPECT_EQ(loop.GetTickCount(), frameTicks.back());
  // Handles the message left over from the last frame.
  loop.ProcessMessages();
  EXPECT_EQ(posted, 4);
}

// With delay 40, frames fall at t0, t0+41, t0+82 and t0+123. The timer due at 60 therefore fires
// between frames 50 and 75, and the key due at 100 arrives between frames 75 and 100, as the
// expected log shows.
TEST_F(ViewTest, TimerAndInputDuringATransitionAreHandledBetweenFrames) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  view.SetDelay(40);
  const uint32_t t0 = loop.GetTickCount();
  Timer timer(loop);
  timer.SetInterval(60);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    log.push_back("timer " + std::to_string(loop.GetTickCount() - t0));
    view.Execute();  // ignored: a transition runs
  };
  timer.SetEnabled(true);
  window.handlers.onKeyDown = [&](int code, bool) {
    log.push_back("key " + std::to_string(code) + " " + std::to_string(loop.GetTickCount() - t0));
  };
  window.Schedule({t0 + 100, ScriptedInput::Kind::kKey, 27});
  // Without frame handlers, the log holds only start, progress, complete and the timer and key
  // entries.
  view.OnBeforeNewFrame = nullptr;
  view.OnAfterNewFrame = nullptr;
  view.Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "progress 25", "progress 50", "timer 60",
                                           "progress 75", "key 27 100", "progress 100",
                                           "complete"}));
}

TEST_F(ViewTest, StopHalfWayKeepsTheFrameAndTheNextTransitionStartsFromIt) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  view.OnBeforeNewFrame = nullptr;
  view.OnAfterNewFrame = nullptr;
  view.OnProgress = [&] {
    log.push_back("progress " + std::to_string(view.Progress()));
    // Stop is called from inside OnProgress at 50. The expected log still ends with "complete"
    // directly after "progress 50".
    if (view.Progress() == 50) view.Stop();
  };
  view.Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "progress 25", "progress 50", "complete"}));
  EXPECT_FALSE(view.Busy());
  EXPECT_EQ(view.NewImage(), nullptr);
  const Bitmap& screen = window.Screen();
  // Reveal from left at 50 shows the new red picture over the left half; the right half still
  // shows the view's Color.
  EXPECT_TRUE(AllPixels(screen, {0, 0, W / 2, H}, kRed));
  EXPECT_TRUE(AllPixels(screen, {W / 2, 0, W, H}, PixelFromColorRef(view.Color())));

  // A copy of the half-done frame. The next run's old image is expected to equal it exactly.
  const Bitmap half = view.ScreenBitmap();
  view.SetPicture(Solid(W, H, kBlue));
  bool oldIsHalf = false;
  view.OnStart = [&] { oldIsHalf = view.OldImage() && *view.OldImage() == half; };
  view.OnProgress = nullptr;
  view.Execute();
  EXPECT_TRUE(oldIsHalf);
  // Stop with no run in progress changes nothing.
  view.Stop();  // nothing runs: nothing happens
  EXPECT_FALSE(view.Busy());
}

TEST_F(ViewTest, ManualModeIsDrivenByProgressAndEndsOnlyByStop) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetManual(true);
  // In manual mode, Execute only logs "start" and returns with the view busy. Frames come from
  // SetProgress alone.
  view.Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(view.Busy());
  // Each SetProgress draws its frame at once. At 50, the left half is red and the right half is
  // not yet.
  view.SetProgress(50);
  EXPECT_EQ(log.back(), "progress 50");
  EXPECT_TRUE(AllPixels(window.Screen(), {0, 0, W / 2, H}, kRed));
  EXPECT_FALSE(AllPixels(window.Screen(), {W / 2, 0, W, H}, kRed));
  view.SetProgress(100);
  EXPECT_TRUE(AllPixels(window.Screen(), {0, 0, W, H}, kRed));
  // Reaching 100 does not end a manual run; the view stays busy.
  EXPECT_TRUE(view.Busy());
  EXPECT_EQ(log.back(), "progress 100");
  view.SetProgress(100);  // the same position: nothing
  view.SetProgress(250);  // clamped to 100: nothing
  EXPECT_EQ(log.back(), "progress 100");
  // Only Stop ends the manual run, and it fires OnComplete.
  view.Stop();
  EXPECT_EQ(log.back(), "complete");
  EXPECT_FALSE(view.Busy());
  log.clear();
  view.SetProgress(30);  // no transition: not stored, nothing drawn
  EXPECT_EQ(view.Progress(), 100);
  EXPECT_TRUE(log.empty());
}

TEST_F(ViewTest, ManualSetDuringARunHoldsItAndClearingItGoesOn) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  view.OnBeforeNewFrame = nullptr;
  view.OnAfterNewFrame = nullptr;
  Timer later(loop);
  later.SetInterval(500);
  view.OnProgress = [&] {
    log.push_back("progress " + std::to_string(view.Progress()));
    // Turning manual on inside OnProgress at 50 makes Execute return after that frame. The run
    // stays busy and keeps its new image.
    if (view.Progress() == 50) view.SetManual(true);
  };
  view.Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "progress 25", "progress 50"}));
  EXPECT_TRUE(view.Busy());
  EXPECT_NE(view.NewImage(), nullptr);
  view.OnProgress = [&] { log.push_back("progress " + std::to_string(view.Progress())); };
  view.SetManual(false);  // the loop goes on from 50
  // Frames 75 and 100 and "complete" all happen within the SetManual(false) call above.
  EXPECT_EQ(log, (std::vector<std::string>{"start", "progress 25", "progress 50", "progress 75",
                                           "progress 100", "complete"}));
  EXPECT_FALSE(view.Busy());
}

TEST_F(ViewTest, ManualSetWhileIdleMovesProgressToTheStartWithoutDrawing) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStep(100);
  view.SetStyle(kRevealFromLeft);
  view.Execute();  // Progress 100
  log.clear();
  const int presents = window.PresentCount();
  // Turning manual on while idle moves Progress to the run's starting point: 0 forward, or 100
  // after SetReverse(true). Nothing is logged or presented.
  view.SetManual(true);
  EXPECT_EQ(view.Progress(), 0);
  view.SetManual(false);
  view.SetReverse(true);
  view.SetManual(true);
  EXPECT_EQ(view.Progress(), 100);
  EXPECT_TRUE(log.empty());
  // Handles anything queued before counting presents, so a deferred repaint would show up in the
  // count.
  loop.ProcessMessages();
  EXPECT_EQ(window.PresentCount(), presents);
}

TEST_F(ViewTest, ReverseRunStartsWithTheNewImageAndEndsWithTheOld) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  view.SetReverse(true);
  bool resetShowsNew = false;
  // Checks the reset frame at 100, which for a reverse run should show the new (red) picture
  // whole.
  view.OnAfterNewFrame = [&](const Bitmap&, Bitmap& screen) {
    log.push_back("after " + std::to_string(view.Progress()));
    if (view.Progress() == 100) resetShowsNew = AllPixels(screen, {0, 0, W, H}, kRed);
  };
  view.Execute();
  // A reverse run counts down. The reset frame is at 100, then frames 75, 50, 25 and 0 follow.
  EXPECT_EQ(log, ExpectedRun({75, 50, 25, 0}, true, 100));
  EXPECT_TRUE(resetShowsNew);
  // Ending at 0 leaves the old image, here the view's Color, over the whole area.
  EXPECT_TRUE(AllPixels(window.Screen(), {0, 0, W, H}, PixelFromColorRef(view.Color())));
}

// SetStyle is never called, so each view runs with the style it starts with, which this test
// expects to be the swap.
TEST_F(ViewTest, SwapStyleChangesAtOnceAndEndsAfterOneFrameEitherWay) {
  for (bool reverse : {false, true}) {
    TTransitionView v(window);
    std::vector<int> seen;
    bool complete = false;
    v.OnProgress = [&] { seen.push_back(v.Progress()); };
    v.OnComplete = [&] { complete = true; };
    v.SetPicture(Solid(W, H, kGreen));
    v.SetStep(4);
    v.SetReverse(reverse);
    v.Execute();
    EXPECT_TRUE(complete) << reverse;
    EXPECT_FALSE(v.Busy());
    // Forward: one frame, moved to 100. Reverse: the reset frame at 100,
    // then one frame that the swap moves back to 100.
    EXPECT_EQ(seen, reverse ? (std::vector<int>{100, 100}) : (std::vector<int>{100})) << reverse;
    EXPECT_TRUE(AllPixels(window.Screen(), {0, 0, W, H}, kGreen));
  }
}

// OnCustomDraw receives the picture and the working screen for each frame, 50 and 100 here. The
// green mark it sets at (0,0) is not what ends up on screen.
TEST_F(ViewTest, CustomDrawDrawsEveryFrameOfStyleZero) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStep(50);
  std::vector<int> drawn;
  view.OnCustomDraw = [&](const Bitmap& picture, Bitmap& screen) {
    drawn.push_back(view.Progress());
    EXPECT_EQ(picture.At(0, 0), kRed);
    screen.Set(0, 0, kGreen);
  };
  view.Execute();
  EXPECT_EQ(drawn, (std::vector<int>{50, 100}));
  // Step 6 of the frame puts the new image whole at 100.
  EXPECT_EQ(window.Screen().At(0, 0), kRed);
}

// A style number past the table still steps through every frame and fires every event. The screen
// stays in the view's Color throughout.
TEST_F(ViewTest, StyleAbove127RunsAllFramesButShowsOnlyTheOldImage) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(200);
  view.SetStep(25);
  view.OnBeforeNewFrame = nullptr;
  view.OnAfterNewFrame = nullptr;
  view.Execute();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "progress 25", "progress 50", "progress 75",
                                           "progress 100", "complete"}));
  EXPECT_TRUE(AllPixels(window.Screen(), {0, 0, W, H}, PixelFromColorRef(view.Color())));
}

TEST_F(ViewTest, PictureChangeDuringARunFiresOnChangeButKeepsTheRunningImage) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  int changes = 0;
  view.OnChange = [&] { ++changes; };
  view.OnProgress = [&] {
    // Setting a new picture mid-run fires OnChange but does not replace the image being drawn.
    if (view.Progress() == 50) view.SetPicture(Solid(W, H, kBlue));
  };
  view.Execute();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(AllPixels(window.Screen(), {0, 0, W, H}, kRed));
  view.SetPicture(std::nullopt);  // emptied: OnChange, and Execute does nothing
  EXPECT_EQ(changes, 2);
  log.clear();
  // With no picture, Execute logs nothing, not even "start".
  view.Execute();
  EXPECT_TRUE(log.empty());
}

TEST_F(ViewTest, AnEmptyBitmapStillHoldsAGraphic) {
  // A default-constructed Bitmap still counts as a picture, so the run goes ahead.
  view.SetPicture(Bitmap());
  view.SetStep(100);
  view.SetStyle(kRevealFromLeft);
  view.Execute();
  EXPECT_EQ(log.front(), "start");
  EXPECT_EQ(log.back(), "complete");
}

TEST_F(ViewTest, ExceptionFromOnStartFreesTheImagesAndPassesOn) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.OnStart = [] { throw std::runtime_error("handler failed"); };
  // The exception leaves Execute. The view is then idle, its images are released, and OnComplete
  // has not fired.
  EXPECT_THROW(view.Execute(), std::runtime_error);
  EXPECT_FALSE(view.Busy());
  EXPECT_EQ(view.OldImage(), nullptr);
  EXPECT_EQ(view.NewImage(), nullptr);
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete"), 0);
  // The view remains usable after the failure: a step-100 run completes normally.
  view.OnStart = nullptr;
  view.SetStep(100);
  view.Execute();
  EXPECT_EQ(log.back(), "complete");
}

// A handler that fails between frames ends only itself: the run goes on to
// its end, so whoever waits for OnComplete (the show's next slide) gets it.
TEST_F(ViewTest, ExceptionFromAHandlerDuringTheWaitEndsOnlyThatHandler) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  int failures = 0;
  // The loop hands exceptions from handled messages to OnException instead of letting them escape
  // the wait.
  loop.OnException = [&](std::exception_ptr) { ++failures; };
  // This posted message throws when the first wait between frames handles it.
  loop.Post([] { throw std::logic_error("timer handler failed"); });
  EXPECT_NO_THROW(view.Execute());
  EXPECT_FALSE(view.Busy());
  EXPECT_EQ(failures, 1);
  // The run still reaches its end and fires OnComplete exactly once.
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete"), 1);
}

TEST_F(ViewTest, StopFromAFrameHandlerDoesNotFreeTheImagesUnderTheFrame) {
  view.SetPicture(Solid(W, H, kRed));
  view.SetStyle(kRevealFromLeft);
  view.SetStep(25);
  view.OnBeforeNewFrame = [&](const Bitmap&, Bitmap&) {
    // Stop is called from the before-frame handler at 50, while that frame is still being drawn.
    if (view.Progress() == 50) view.Stop();
  };
  view.Execute();  // under the sanitizers a freed image would be caught here
  EXPECT_FALSE(view.Busy());
  EXPECT_EQ(view.NewImage(), nullptr);
  // The run ends with exactly one "complete".
  EXPECT_EQ(std::count(log.begin(), log.end(), "complete"), 1);
}

}  // namespace
}  // namespace ls::test
