// The show window's contract on every backend: created hidden, shown and
// hidden, its whole area painted first, and the layer's invalid area painted
// by the loop in one paint after the pass's posted calls.

#include <gtest/gtest.h>

#include <algorithm>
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
  window.handlers.onPaint = [&](const DirtyArea& r) {
    paints.push_back(r.Bounds());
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
  std::vector<std::vector<Rect>> paints;
  window.handlers.onPaint = [&](const DirtyArea& r) {
    std::vector<Rect> parts(r.Rects().begin(), r.Rects().end());
    std::sort(parts.begin(), parts.end(),
              [](const Rect& a, const Rect& b) { return a.top < b.top; });
    paints.push_back(parts);
  };
  window.Show();
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return !paints.empty(); }));
  Pump(*loop_, 100);  // what the system paints after showing the window
  paints.clear();
  window.Invalidate({1, 1, 3, 2});
  window.Invalidate({2, 3, 4, 5});
  window.Invalidate({-5, -5, 0, 0});  // outside: nothing
  window.Invalidate({3, 1, 4, 2});    // joins the first at no cost
  EXPECT_TRUE(window.NeedsPaint());
  loop_->ProcessMessages();
  // Apart, the two areas stay apart: their bounding box would send pixels
  // that did not change.
  EXPECT_EQ(paints, (std::vector<std::vector<Rect>>{{{1, 1, 4, 2}, {2, 3, 4, 5}}}));
  EXPECT_FALSE(window.NeedsPaint());
  window.Update();  // nothing invalid: no paint
  EXPECT_EQ(paints.size(), 1u);
  window.Hide();
}

TEST_P(WindowContract, ThePaintComesAfterPostedCallsOfThePass) {
  Window& window = *window_;
  std::vector<std::string> log;
  bool shown = false;
  window.handlers.onPaint = [&](const DirtyArea&) {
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

TEST_P(WindowContract, PresentSendsEachRectangleAndNothingBetween) {
  Window& window = *window_;
  const int w = window.ClientWidth(), h = window.ClientHeight();
  const Bitmap black(w, h);
  window.handlers.onPaint = [&](const DirtyArea& r) { window.Present(black, r); };
  window.Show();
  Pump(*loop_, 100);
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return window.ScreenPixel(w / 2, h / 2) == Pixel{0}; }));

  Bitmap lit(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) lit.Set(x, y, 0x00C08040u);
  const Rect left{0, 0, 8, 8}, right{w - 8, h - 8, w, h};
  const Rect both[] = {left, right};
  window.handlers.onPaint = nullptr;
  window.Present(lit, both);
  // The display shows both parts and still nothing between them.
  ASSERT_TRUE(PumpUntil(*loop_, [&] {
    return window.ScreenPixel(w - 1, h - 1) == Pixel{0x00C08040u};
  }));
  EXPECT_EQ(window.ScreenPixel(2, 2), Pixel{0x00C08040u});
  EXPECT_EQ(window.ScreenPixel(w / 2, h / 2), Pixel{0});
  EXPECT_EQ(window.ScreenPixel(w - 1, 0), Pixel{0});
  window.Hide();
}

// A frame bitmap the window hands out (shared memory on X11) is drawn in
// and presented like any other, and keeps its pixels as long as it lives.
TEST_P(WindowContract, ItsOwnFrameBitmapPresentsLikeAnyOther) {
  Window& window = *window_;
  const int w = window.ClientWidth(), h = window.ClientHeight();
  Bitmap frame = window.NewFrameBitmap(w, h);
  ASSERT_EQ(frame.Width(), w);
  ASSERT_EQ(frame.Height(), h);
  EXPECT_EQ(frame.At(w / 2, h / 2), Pixel{0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) frame.Set(x, y, 0x00203040u);
  const Rect band{w / 4, 0, w / 4 + 16, h};
  const Bitmap black(w, h);
  window.handlers.onPaint = [&](const DirtyArea& r) { window.Present(black, r); };
  window.Show();
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return window.ScreenPixel(w / 2, h / 2) == Pixel{0}; }));
  window.handlers.onPaint = nullptr;
  window.Present(frame, band);
  EXPECT_TRUE(PumpUntil(*loop_, [&] {
    return window.ScreenPixel(w / 4 + 8, h / 2) == Pixel{0x00203040u};
  }));
  EXPECT_EQ(window.ScreenPixel(w / 2, h / 2), Pixel{0});  // outside the band
  const Bitmap copy = frame;  // a copy owns its pixels
  EXPECT_EQ(copy, frame);
  EXPECT_EQ(copy.SharedStorage(), nullptr);
  window.Hide();
}

}  // namespace
}  // namespace ls::test
