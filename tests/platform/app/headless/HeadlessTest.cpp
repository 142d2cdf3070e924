// The headless backend: the loop's passes on the virtual clock, scripted
// input and the in-memory window; the backend's choice by name. The
// contracts every backend keeps run here on the headless loop and window.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Backend.h"
#include "platform/app/EventLoop.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/headless/HeadlessWindow.h"
#include "tests/platform/app/Contracts.h"

namespace ls {
namespace {

using test::LoopContract;
using test::WindowContract;

// The shared loop and window contracts run here with the headless kind as their only parameter,
// and BackendTestName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(Headless, LoopContract, testing::Values(BackendKind::kHeadless),
                         test::BackendTestName);
INSTANTIATE_TEST_SUITE_P(Headless, WindowContract, testing::Values(BackendKind::kHeadless),
                         test::BackendTestName);

// "c" runs after "b" yet within the same ProcessMessages call, so one call keeps handling passes
// until nothing is pending. Each call moves the clock by exactly one millisecond, 0 to 1 to 2,
// whether or not anything was pending.
TEST(Loop, ProcessMessagesHandlesEverythingPendingAndMovesTheClockByOne) {
  HeadlessLoop loop;
  std::vector<std::string> log;
  loop.Post([&] {
    log.push_back("a");
    loop.Post([&] { log.push_back("c"); });  // posted during the pass: next pass, same call
  });
  loop.Post([&] { log.push_back("b"); });
  loop.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(loop.GetTickCount(), 1u);
  loop.ProcessMessages();  // nothing pending: still one pass, one millisecond
  EXPECT_EQ(loop.GetTickCount(), 2u);
}

// With nothing due, WaitMessage jumps the virtual clock straight to its deadline, 0 to 40. The
// timer enabled at 40 with interval 15 ends the next 40 ms wait at 55 instead of 80.
TEST(Loop, WaitMessageEndsAtTheDeadlineOrWhenSomethingComesDue) {
  HeadlessLoop loop;
  loop.WaitMessage(40);
  EXPECT_EQ(loop.GetTickCount(), 40u);
  Timer t(loop);
  t.SetInterval(15);
  t.SetEnabled(true);  // due at 55
  loop.WaitMessage(40);
  EXPECT_EQ(loop.GetTickCount(), 55u);
  HeadlessWindow window(loop, 4, 4);
  window.Schedule({60, ScriptedInput::Kind::kClick});
  // Still enabled, the timer would already be due at 55 and end the wait at once. Disabling it
  // leaves the click scheduled at 60 as the next due item, so the 100 ms wait stops at 60 rather
  // than 155.
  t.SetEnabled(false);
  loop.WaitMessage(100);
  EXPECT_EQ(loop.GetTickCount(), 60u);
  loop.Post([] {});
  loop.WaitMessage(100);  // a call is pending: no wait
  EXPECT_EQ(loop.GetTickCount(), 60u);
}

// Shows whether calls are queued, so a test can wait for a worker's call.
struct ProbeLoop : HeadlessLoop {
  using EventLoop::HasPostedCalls;
};

// Synchronize blocks the worker until the loop handles its call. The test yields until that call
// is queued, then destroys the loop unhandled. The join can only finish if Synchronize returns
// anyway.
TEST(Loop, SynchronizeReturnsWhenTheLoopGoesAwayFirst) {
  auto owner = std::make_unique<ProbeLoop>();
  ProbeLoop* loop = owner.get();
  std::atomic<bool> ran{false}, returned{false};
  std::thread worker([&] {
    loop->Synchronize([&] { ran = true; });
    returned = true;
  });
  while (!loop->HasPostedCalls()) std::this_thread::yield();
  owner.reset();  // the queued call is never handled
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_FALSE(ran);
}

// The loop's clock starts at 1000. Each Sleep(40) on the worker moves the virtual clock, so the
// recorded ticks are 1000, 1040 and 1080. The final 1120 is exactly 1000 plus three sleeps: the
// expected values leave no room for ticks added by the loop's own passes during Run.
TEST(HeadlessLoop, WorkerSleepFollowsTheVirtualClock) {
  HeadlessLoop loop(1000);
  std::vector<uint32_t> ticks;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      loop.Synchronize([&] { ticks.push_back(loop.GetTickCount()); });
      loop.Sleep(40);
    }
    loop.Post([&] { loop.Terminate(); });
  });
  loop.Run();
  worker.join();
  EXPECT_EQ(ticks, (std::vector<uint32_t>{1000, 1040, 1080}));
  EXPECT_EQ(loop.GetTickCount(), 1120u);
}

// The timer fires at 300 and 600, and RunUntil returns true at 600 once n is 2. The second call
// never finishes, so it returns false after its limit, counted from its own start: 600 + 1000 =
// 1600.
TEST(HeadlessLoop, RunUntilStopsWhenDoneOrAtTheLimit) {
  HeadlessLoop loop;
  Timer t(loop);
  t.SetInterval(300);
  int n = 0;
  t.OnTimer = [&] { ++n; };
  t.SetEnabled(true);
  EXPECT_TRUE(loop.RunUntil([&] { return n == 2; }, 10000));
  EXPECT_EQ(loop.GetTickCount(), 600u);
  EXPECT_FALSE(loop.RunUntil([] { return false; }, 1000));
  EXPECT_EQ(loop.GetTickCount(), 1600u);
}

// One script text, whether it should parse, and the events expected when it does.
struct ParseCase {
  const char* text;
  bool ok;
  std::vector<ScriptedInput> events;
};

// The cases show the format: entries of time:kind[:arguments] separated by ';', spaces around an
// entry and a trailing ';' allowed, and an empty text giving no events. A key needs a code, and
// 300 is refused. The time must be a number, a move needs two coordinates, and unknown kinds or an
// argument on a click are errors.
TEST(InputScript, Parses) {
  using K = ScriptedInput::Kind;
  const ParseCase cases[] = {
      {"", true, {}},
      {"1500:key:27", true, {{1500, K::kKey, 27}}},
      {"10:click; 20:move:5,-7 ;30:deactivate;", true,
       {{10, K::kClick}, {20, K::kMove, 0, false, 5, -7}, {30, K::kDeactivate}}},
      {"10:key", false, {}},
      {"10:key:300", false, {}},
      {"x:click", false, {}},
      {"10:move:5", false, {}},
      {"10:wiggle", false, {}},
      {"10:click:1", false, {}},
  };
  for (const ParseCase& c : cases) {
    std::string error;
    auto parsed = ParseInputScript(c.text, &error);
    // A failed parse returns no value; the error text must then be filled, which is checked below.
    // Streaming c.text names the failing case.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(*parsed, c.events) << c.text;
    else
      EXPECT_FALSE(error.empty()) << c.text;
  }
}

TEST(HeadlessWindow, ScriptedInputArrivesAtItsTimeBetweenTimers) {
  HeadlessLoop loop;
  HeadlessWindow window(loop, 640, 480);
  EXPECT_EQ(window.CursorPos(), (Point{320, 240}));
  std::vector<std::string> log;
  auto at = [&](const std::string& what) {
    log.push_back(std::to_string(loop.GetTickCount()) + " " + what);
  };
  window.handlers.onKeyDown = [&](int code, bool) { at("key " + std::to_string(code)); };
  window.handlers.onClick = [&] { at("click"); };
  window.handlers.onMouseMove = [&](int x, int y) {
    at("move " + std::to_string(x) + "," + std::to_string(y) + " cursor " +
       std::to_string(window.CursorPos().x));
  };
  window.handlers.onDeactivate = [&] { at("deactivate"); };
  Timer t(loop);
  t.SetInterval(100);
  t.OnTimer = [&] { at("timer"); };
  t.SetEnabled(true);
  // The script is not in time order, yet the log shows the deactivation at 50 first, so Schedule
  // orders events by time. The two events at 250 keep their script order: move, then click.
  window.Schedule(*ParseInputScript("150:key:65;50:deactivate;250:move:400,10;250:click"));
  window.Show();  // activation comes after the deactivation at 50? no: Show is now (0)
  // 260 ms takes in the events at 250 and the timers at 100 and 200, but not the next timer at
  // 300. The move updates CursorPos before its handler runs, hence cursor 400.
  loop.RunFor(260);
  EXPECT_EQ(log, (std::vector<std::string>{"50 deactivate", "100 timer", "150 key 65",
                                           "200 timer", "250 move 400,10 cursor 400",
                                           "250 click"}));
}

// Deliver hands an input over at once, whatever its time. Before Show the window has never been
// activated, so the first deactivation is dropped.
TEST(HeadlessWindow, DeactivationCountsOnlyAfterActivation) {
  HeadlessLoop loop;
  HeadlessWindow window(loop, 10, 10);
  int deactivations = 0;
  window.handlers.onDeactivate = [&] { ++deactivations; };
  window.Deliver({0, ScriptedInput::Kind::kDeactivate});
  EXPECT_EQ(deactivations, 0);
  window.Show();
  window.Deliver({0, ScriptedInput::Kind::kDeactivate});
  EXPECT_EQ(deactivations, 1);
}

TEST(HeadlessWindow, InvalidAreaIsPaintedByTheLoopAndPresentedToTheScreen) {
  HeadlessLoop loop;
  HeadlessWindow window(loop, 8, 6);
  Bitmap frame(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) frame.Set(x, y, 0x010000u * x + y);
  std::vector<Rect> painted;
  window.handlers.onPaint = [&](const DirtyArea& r) {
    painted.push_back(r.Bounds());
    window.Present(frame, r);
  };
  window.Invalidate({1, 1, 3, 2});
  window.Invalidate({2, 3, 4, 5});
  window.Invalidate({-5, -5, 0, 0});  // outside: nothing
  // InvalidArea reports only the bounding box of both parts; the paint handler still receives the
  // parts themselves.
  EXPECT_EQ(window.InvalidArea(), (Rect{1, 1, 4, 5}));
  loop.ProcessMessages();
  ASSERT_EQ(painted, (std::vector<Rect>{{1, 1, 4, 5}}));
  EXPECT_FALSE(window.NeedsPaint());
  // Rectangles exclude their right and bottom edges: {2,3,4,5} covers x 2..3 and y 3..4, so (3,4)
  // is its last pixel.
  EXPECT_EQ(window.Screen().At(3, 4), frame.At(3, 4));
  EXPECT_EQ(window.Screen().At(1, 1), frame.At(1, 1));
  EXPECT_EQ(window.Screen().At(0, 0), 0u);  // never presented
  // x = 4 lies just past the right edge of {2,3,4,5}.
  EXPECT_EQ(window.Screen().At(4, 4), 0u);
  EXPECT_EQ(window.Screen().At(1, 3), 0u);  // inside the bounds, in neither part
  window.Update();  // nothing invalid: no paint
  EXPECT_EQ(painted.size(), 1u);
}

// "sdl" maps to the native kind, and an unknown name gives nullopt rather than a default. On a
// headless loop the factory makes a HeadlessWindow of the requested size.
TEST(Backends, ChoosesBackendsByName) {
  EXPECT_EQ(BackendByName("sdl"), BackendKind::kNative);
  EXPECT_EQ(BackendByName("headless"), BackendKind::kHeadless);
  EXPECT_EQ(BackendByName("gdi"), std::nullopt);
  auto loop = CreateEventLoop(BackendKind::kHeadless);
  auto window = CreateShowWindow(*loop, "test", 320, 200);
  EXPECT_EQ(window->ClientWidth(), 320);
  EXPECT_EQ(window->ClientHeight(), 200);
  EXPECT_NE(dynamic_cast<HeadlessWindow*>(window.get()), nullptr);
}

TEST(ApplicationLoop, IsSetOnceAndMissingIsAnError) {
  // This clears any loop registered earlier, so Application() must throw with none set.
  SetApplication(nullptr);
  EXPECT_THROW(Application(), std::logic_error);
  {
    HeadlessLoop loop;
    SetApplication(&loop);
    EXPECT_EQ(&Application(), &loop);
    // A timer built without a loop binds to the registered application loop.
    Timer t;  // on the application's loop by default
    EXPECT_EQ(&t.Loop(), &loop);
  }
  EXPECT_EQ(ApplicationOrNull(), nullptr);  // a destroyed loop unregisters itself
}

}  // namespace
}  // namespace ls
