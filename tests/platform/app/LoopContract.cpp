// The loop's contract on every backend: posted calls, Synchronize from
// other threads, exceptions, Terminate, and timers in order.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/app/Contracts.h"

namespace ls::test {
namespace {

TEST_P(LoopContract, SynchronizeRunsOnTheMainThreadAndWaits) {
  EventLoop& loop = *loop_;
  std::atomic<bool> onMain{false};
  std::atomic<int> order{0};
  int seenByWorker = -1;
  bool workerSawException = false;
  std::thread worker([&] {
    loop.Synchronize([&] {
      onMain = loop.IsMainThread();
      order = 1;
    });
    seenByWorker = order.load();  // the call has run before Synchronize returns
    try {
      loop.Synchronize([] { throw std::runtime_error("in handler"); });
    } catch (const std::runtime_error&) {
      workerSawException = true;
    }
    loop.Post([&] { loop.Terminate(); });
  });
  loop.Run();  // nothing due: waits until the worker posts
  worker.join();
  EXPECT_TRUE(onMain);
  EXPECT_EQ(seenByWorker, 1);
  EXPECT_TRUE(workerSawException);
  EXPECT_TRUE(loop.IsMainThread());
}

TEST_P(LoopContract, SynchronizeOnTheMainThreadRunsAtOnce) {
  bool ran = false;
  loop_->Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
}

// A worker's call wakes a loop that waits with no timer: only the worker can
// end the wait.
TEST_P(LoopContract, AnotherThreadWakesTheWaitingLoop) {
  EventLoop& loop = *loop_;
  std::atomic<bool> ranOnMain{false};
  std::thread worker([&] {
    loop.Synchronize([&] { ranOnMain = loop.IsMainThread(); });
    loop.Terminate();
  });
  loop.Run();
  worker.join();
  EXPECT_TRUE(ranOnMain);
}

// A failing handler ends itself only, in Run and between the frames of a
// transition (ProcessMessages) alike: the handlers after it still run.
TEST_P(LoopContract, AnExceptionEndsOnlyItsHandler) {
  EventLoop& loop = *loop_;
  std::vector<std::string> seen;
  loop.OnException = [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      seen.push_back(x.what());
    }
  };
  Timer failing(loop), after(loop);
  failing.SetInterval(10);
  failing.OnTimer = [&] {
    failing.SetEnabled(false);
    throw std::runtime_error("timer");
  };
  int afterRuns = 0;
  after.SetInterval(10);
  after.OnTimer = [&] {
    after.SetEnabled(false);
    ++afterRuns;
  };
  failing.SetEnabled(true);
  after.SetEnabled(true);
  loop.Post([] { throw std::runtime_error("posted"); });
  bool postedAfter = false;
  loop.Post([&] { postedAfter = true; });
  loop.Sleep(20);
  EXPECT_NO_THROW(loop.ProcessMessages());
  EXPECT_TRUE(postedAfter);
  EXPECT_EQ(afterRuns, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"posted", "timer"}));

  loop.Post([] { throw std::runtime_error("in run"); });
  loop.Post([&] { loop.Terminate(); });
  loop.Run();
  EXPECT_EQ(seen.back(), "in run");
}

TEST_P(LoopContract, TerminateEndsRunAndRunReturnsAtOnceWhenTerminated) {
  EventLoop& loop = *loop_;
  int calls = 0;
  loop.Post([&] {
    ++calls;
    loop.Terminate();
  });
  loop.Post([&] { ++calls; });  // same pass: still handled
  loop.Run();
  EXPECT_TRUE(loop.Terminated());
  loop.Post([&] { ++calls; });
  loop.Run();
  EXPECT_EQ(calls, 2);
  loop.ResetTerminated();
  EXPECT_FALSE(loop.Terminated());
}

TEST_P(LoopContract, TimersFireInOrderAndIntervalZeroNeverFires) {
  EventLoop& loop = *loop_;
  std::vector<int> order;
  Timer slow(loop), fast(loop), zero(loop);
  slow.SetInterval(60);
  fast.SetInterval(20);
  zero.SetInterval(0);
  slow.OnTimer = [&] {
    order.push_back(60);
    loop.Terminate();
  };
  fast.OnTimer = [&] {
    order.push_back(20);
    fast.SetEnabled(false);
  };
  zero.OnTimer = [&] { order.push_back(0); };
  const uint32_t t0 = loop.GetTickCount();
  zero.SetEnabled(true);
  slow.SetEnabled(true);
  fast.SetEnabled(true);
  loop.Run();  // waits between the timers
  EXPECT_EQ(order, (std::vector<int>{20, 60}));
  EXPECT_GE(loop.GetTickCount() - t0, 60u);

  // A timer that fell far behind fires once, not once per missed interval.
  int late = 0;
  Timer behind(loop);
  behind.SetInterval(10);
  behind.OnTimer = [&] { ++late; };
  behind.SetEnabled(true);
  loop.Sleep(100);
  loop.ProcessMessages();
  EXPECT_EQ(late, 1);
}

// Waiting ends when another thread posts, long before the wait's minute.
// (On the virtual clock a wait with nothing due moves the clock to its end:
// the headless loop's own tests cover it.)
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RealTimeLoopContract);  // not on the headless loop
TEST_P(RealTimeLoopContract, WaitMessageEndsWhenAnotherThreadPosts) {
  EventLoop& loop = *loop_;
  std::atomic<bool> posting{false};
  std::thread poster([&] {
    posting = true;
    loop.Post([] {});
  });
  while (!posting) std::this_thread::yield();
  const uint32_t t0 = loop.GetTickCount();
  loop.WaitMessage(60000);
  poster.join();
  EXPECT_LT(loop.GetTickCount() - t0, 30000u);
}

}  // namespace
}  // namespace ls::test
