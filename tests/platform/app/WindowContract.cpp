// The show window's contract on every backend: created hidden, shown and
// hidden, its whole area painted first, and the layer's invalid area painted
// by the loop in one paint after the pass's posted calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/app/Contracts.h"
#include "tests/platform/app/Pump.h"

namespace ls::test {
namespace {

TEST_P(WindowContract, CreatedHiddenAndItsFirstPaintCoversIt) {
  Window& window = *window_;
  EXPECT_FALSE(window.Visible());
  std::vector<Rect> paints;
  window.handlers.onPaint = [&](const Rect& r) {
    paints.push_back(r);
    window.Present(Bitmap(window.ClientWidth(), window.ClientHeight()), r);
  };
  window.Show();
  EXPECT_TRUE(window.Visible());
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return !paints.empty(); }));
  EXPECT_EQ(paints.front(), window.ClientRect());
  window.Hide();
  EXPECT_FALSE(window.Visible());
}

TEST_P(WindowContract, InvalidAreaIsPaintedByTheLoopInOnePaint) {
  Window& window = *window_;
  std::vector<Rect> paints;
  window.handlers.onPaint = [&](const Rect& r) { paints.push_back(r); };
  window.Show();
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return !paints.empty(); }));
  Pump(*loop_, 100);  // what the system paints after showing the window
  paints.clear();
  window.Invalidate({1, 1, 3, 2});
  window.Invalidate({2, 3, 4, 5});
  window.Invalidate({-5, -5, 0, 0});  // outside: nothing
  EXPECT_TRUE(window.NeedsPaint());
  loop_->ProcessMessages();
  EXPECT_EQ(paints, (std::vector<Rect>{{1, 1, 4, 5}}));
  EXPECT_FALSE(window.NeedsPaint());
  window.Update();  // nothing invalid: no paint
  EXPECT_EQ(paints.size(), 1u);
  window.Hide();
}

TEST_P(WindowContract, ThePaintComesAfterPostedCallsOfThePass) {
  Window& window = *window_;
  std::vector<std::string> log;
  bool shown = false;
  window.handlers.onPaint = [&](const Rect&) {
    if (shown) log.push_back("paint");
  };
  window.Show();
  Pump(*loop_, 100);
  shown = true;
  loop_->Post([&] {
    log.push_back("posted");
    window.InvalidateAll();
  });
  loop_->Post([&] { log.push_back("posted 2"); });
  loop_->ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "posted 2", "paint"}));
  window.Hide();
}

}  // namespace
}  // namespace ls::test
