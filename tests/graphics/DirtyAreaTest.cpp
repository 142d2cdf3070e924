/*
 * Checks DirtyArea, the set of rectangles that marks what a frame must repaint. The tests cover
 * which added rectangles it keeps apart and which it joins, how it stays within kMaxRects without
 * dropping a pixel, and how clipping and clearing behave. Each test builds a fresh area with Add
 * and compares its Rects, Bounds or pixel coverage with expected values. Rectangles are written as
 * left, top, right, bottom.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/DirtyArea.h"

namespace ls {
namespace {

// Copies the rectangles into a vector so EXPECT_EQ can compare them with a case's expected list
// and print both when they differ.
std::vector<Rect> RectsOf(const DirtyArea& a) { return {a.Rects().begin(), a.Rects().end()}; }

// Tests one pixel against every kept rectangle; used on a square's two corners, since merging may
// spread a square over more than one rectangle.
bool Covers(const DirtyArea& a, int x, int y) {
  for (const Rect& r : a.Rects())
    if (r.Contains(x, y)) return true;
  return false;
}

TEST(DirtyArea, KeepsApartWhatWouldCostPixelsAndJoinsWhatWouldNot) {
  struct Case {
    const char* what;
    std::vector<Rect> added;
    std::vector<Rect> want;
  };
  // The zero-width rectangle (left 3, right 3) adds nothing. The edge pieces stay apart because
  // one box over both would also repaint the 180 x 100 gap between them.
  const std::vector<Case> cases = {
      {"nothing", {{3, 3, 3, 9}}, {}},
      {"pieces at opposite edges", {{0, 0, 10, 100}, {190, 0, 200, 100}},
       {{0, 0, 10, 100}, {190, 0, 200, 100}}},
      {"a wipe's bands, frame after frame", {{0, 0, 10, 50}, {10, 0, 20, 50}, {20, 0, 30, 50}},
       {{0, 0, 30, 50}}},
      {"inside one already there", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
      {"around those already there", {{10, 10, 20, 20}, {30, 30, 40, 40}, {0, 0, 50, 50}},
       {{0, 0, 50, 50}}},
      {"a merge that reaches a third",
       {{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}},
       {{0, 0, 30, 10}}},
  };
  // A fresh area per case, so joins from one case cannot leak into the next.
  for (const Case& c : cases) {
    DirtyArea area;
    for (const Rect& r : c.added) area.Add(r);
    EXPECT_EQ(RectsOf(area), c.want) << c.what;
  }
}

TEST(DirtyArea, PastItsRoomMergesTheCheapestPairAndLosesNoPixel) {
  // A checkerboard of small squares: more parts than it keeps.
  DirtyArea area;
  std::vector<Rect> added;
  // Four 5 x 5 squares per row, shifted one column on odd rows: 16 squares in all.
  for (int y = 0; y < 4; ++y)
    for (int x = (y % 2); x < 8; x += 2) added.push_back({x * 10, y * 10, x * 10 + 5, y * 10 + 5});
  for (const Rect& r : added) area.Add(r);
  EXPECT_LE(area.Rects().size(), DirtyArea::kMaxRects);
  for (const Rect& r : added) {
    EXPECT_TRUE(Covers(area, r.left, r.top));
    EXPECT_TRUE(Covers(area, r.right - 1, r.bottom - 1));
  }
  // The farthest square starts at (70, 30), so the box ends at 70 + 5 = 75 and 30 + 5 = 35.
  EXPECT_EQ(area.Bounds(), (Rect{0, 0, 75, 35}));
  // Still less than the bounding box.
  int64_t pixels = 0;
  // Widened to 64 bits so the product of width and height cannot overflow.
  for (const Rect& r : area.Rects()) pixels += int64_t{r.Width()} * r.Height();
  // The squares hold 16 x 25 = 400 pixels and the box holds 2625: merging may add pixels, but not
  // up to the whole box.
  EXPECT_LT(pixels, 75 * 35);
}

// Each rectangle is cut to the 100 x 100 clip: the first loses its negative part, the second its
// part past 100, and the third lies wholly outside and drops out.
TEST(DirtyArea, ClippedKeepsOnlyWhatLiesInside) {
  DirtyArea area;
  area.Add({-10, -10, 5, 5});
  area.Add({90, 90, 120, 120});
  area.Add({200, 0, 210, 10});
  EXPECT_EQ(RectsOf(area.Clipped({0, 0, 100, 100})),
            (std::vector<Rect>{{0, 0, 5, 5}, {90, 90, 100, 100}}));
  area.Clear();
  EXPECT_TRUE(area.IsEmpty());
  EXPECT_TRUE(area.Bounds().IsEmpty());
}

}  // namespace
}  // namespace ls
