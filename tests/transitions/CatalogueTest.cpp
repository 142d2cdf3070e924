// The catalogue as a whole: invariants over every style, the one-piece
// rectangle styles and the pivots against a reference written out here,
// mirror-image styles against each other, and the shapes of the region
// styles' worked examples.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "TransitionView/DrawFrame.h"
#include "TransitionView/PixelStyles.h"
#include "TransitionView/StyleCatalogue.h"
#include "platform/random/Random.h"
#include "tests/transitions/FrameTestSupport.h"

namespace ls {
namespace {

using test::Composed;
using test::CountSame;
using test::NewPicture;
using test::OldPicture;
using test::RunFrame;

bool IsOnePieceRectangle(int s) {
  return std::holds_alternative<family::OnePiece>(StyleRowOf(s).family);
}

// The region flipped across the middle of the width and/or the height of
// the W x H view.
Region Flipped(const Region& region, int W, int H, bool acrossWidth, bool acrossHeight) {
  Region flipped(Rect{0, 0, W, H});
  for (int y = 0; y < H; ++y)
    for (const Span& s : region.RowSpans(y)) {
      const int top = acrossHeight ? H - 1 - y : y;
      flipped.AddRect(acrossWidth ? Rect{W - s.x1, top, W - s.x0, top + 1}
                                  : Rect{s.x0, top, s.x1, top + 1});
    }
  return flipped;
}

TEST(Catalogue, EveryStyleEndsOnTheNewImage) {
  const Bitmap oldImage = OldPicture(64, 48), newImage = NewPicture(64, 48);
  for (int style = 0; style < kStyleCount; ++style)
    EXPECT_EQ(RunFrame(oldImage, newImage, style, 100).frame, newImage) << style;
}

TEST(Catalogue, OnePieceRegionAndPixelStylesStartOnTheOldImage) {
  const Bitmap oldImage = OldPicture(64, 48), newImage = NewPicture(64, 48);
  for (int style = 1; style < kStyleCount; ++style) {
    const StyleKind kind = StyleRowOf(style).kind;
    if (kind == StyleKind::kRectangle && !IsOnePieceRectangle(style)) continue;
    EXPECT_EQ(RunFrame(oldImage, newImage, style, 0).frame, oldImage) << style;
  }
}

TEST(Catalogue, HalfwayShowsBothPictures) {
  const Bitmap oldImage = OldPicture(64, 48), newImage = NewPicture(64, 48);
  for (int style = 1; style < kStyleCount; ++style) {
    const Bitmap frame = RunFrame(oldImage, newImage, style, 50).frame;
    EXPECT_NE(frame, oldImage) << style;
    EXPECT_NE(frame, newImage) << style;
  }
}

// The one-piece styles written as where the new image lands and what part
// of it, for a 60 x 40 view at p = 30 (X = 18, Y = 12).
TEST(Catalogue, OnePieceRectanglesMatchTheirGeometry) {
  const int W = 60, H = 40, X = 18, Y = 12;
  const int mx0 = (W - X) / 2, mx1 = (W + X) / 2, my0 = (H - Y) / 2, my1 = (H + Y) / 2;
  const Rect whole{0, 0, W, H};
  const std::map<int, test::RefPiece> expected = {
      {1, {{W - X, 0, W, H}, whole}},
      {2, {{0, 0, X, H}, whole}},
      {3, {{W - X, 0, 2 * W - X, H}, whole}},
      {4, {{X - W, 0, X, H}, whole}},
      {5, {{0, 0, X, H}, {0, 0, X, H}}},
      {6, {{W - X, 0, W, H}, {W - X, 0, W, H}}},
      {7, {{0, 0, 2 * W - X, H}, {0, 0, X, H}}},
      {8, {{X - W, 0, W, H}, {W - X, 0, W, H}}},
      {9, {{X - W, 0, 2 * W - X, H}, {mx0, 0, mx1, H}}},
      {10, {{mx0, 0, mx1, H}, whole}},
      {11, {{mx0, 0, mx1, H}, {mx0, 0, mx1, H}}},
      {18, {{0, H - Y, W, H}, whole}},
      {19, {{0, 0, W, Y}, whole}},
      {20, {{0, H - Y, W, 2 * H - Y}, whole}},
      {21, {{0, Y - H, W, Y}, whole}},
      {22, {{0, 0, W, Y}, {0, 0, W, Y}}},
      {23, {{0, H - Y, W, H}, {0, H - Y, W, H}}},
      {24, {{0, 0, W, 2 * H - Y}, {0, 0, W, Y}}},
      {25, {{0, Y - H, W, H}, {0, H - Y, W, H}}},
      {26, {{0, Y - H, W, 2 * H - Y}, {0, my0, W, my1}}},
      {27, {{0, my0, W, my1}, whole}},
      {28, {{0, my0, W, my1}, {0, my0, W, my1}}},
      {35, {{W - X, H - Y, W, H}, whole}},
      {36, {{W - X, 0, W, Y}, whole}},
      {37, {{0, 0, X, Y}, whole}},
      {38, {{0, H - Y, X, H}, whole}},
      {39, {{W - X, H - Y, 2 * W - X, 2 * H - Y}, whole}},
      {40, {{W - X, Y - H, 2 * W - X, Y}, whole}},
      {41, {{X - W, Y - H, X, Y}, whole}},
      {42, {{X - W, H - Y, X, 2 * H - Y}, whole}},
      {43, {{0, 0, X, Y}, {0, 0, X, Y}}},
      {44, {{0, H - Y, X, H}, {0, H - Y, X, H}}},
      {45, {{W - X, H - Y, W, H}, {W - X, H - Y, W, H}}},
      {46, {{W - X, 0, W, Y}, {W - X, 0, W, Y}}},
      {47, {{0, 0, 2 * W - X, 2 * H - Y}, {0, 0, X, Y}}},
      {48, {{0, Y - H, 2 * W - X, H}, {0, H - Y, X, H}}},
      {49, {{X - W, Y - H, W, H}, {W - X, H - Y, W, H}}},
      {50, {{X - W, 0, W, 2 * H - Y}, {W - X, 0, W, Y}}},
      {51, {{X - W, Y - H, 2 * W - X, 2 * H - Y}, {mx0, my0, mx1, my1}}},
      {52, {{mx0, my0, mx1, my1}, whole}},
      {53, {{mx0, my0, mx1, my1}, {mx0, my0, mx1, my1}}},
  };
  const Bitmap oldImage = OldPicture(W, H), newImage = NewPicture(W, H);
  for (const auto& [style, piece] : expected) {
    auto run = RunFrame(oldImage, newImage, style, 30);
    EXPECT_EQ(run.frame, Composed(oldImage, newImage, {piece})) << style;
    ASSERT_EQ(run.host.invalidated.size(), 1u) << style;
    EXPECT_EQ(run.host.invalidated[0], piece.d) << style;
  }
  int onePiece = 0;
  for (int s = 0; s < kStyleCount; ++s) onePiece += IsOnePieceRectangle(s);
  EXPECT_EQ(static_cast<int>(expected.size()), onePiece);
}

TEST(Catalogue, TwoPieceStylesGrowFromOppositeSides) {
  const int W = 60, H = 40;  // p = 30: X = 18, Y = 12
  const Bitmap oldImage = OldPicture(W, H), newImage = NewPicture(W, H);
  EXPECT_EQ(RunFrame(oldImage, newImage, 13, 30).frame,
            Composed(oldImage, newImage,
                     {{{0, 0, 10, H}, {0, 0, 31, H}}, {{50, 0, W, H}, {30, 0, W, H}}}));
  EXPECT_EQ(RunFrame(oldImage, newImage, 29, 30).frame,
            Composed(oldImage, newImage,
                     {{{0, 0, W, 7}, {0, 0, W, 7}}, {{0, 33, W, H}, {0, 33, W, H}}}));
  EXPECT_EQ(RunFrame(oldImage, newImage, 34, 30).frame,
            Composed(oldImage, newImage,
                     {{{0, 28, W, H}, {0, 28, W, H}}, {{0, 0, W, 28}, {0, 26, W, 28}}}));
}

TEST(Catalogue, ReachInToCentreAndQuartersInTheirOrder) {
  const int W = 60, H = 40;  // p = 30: X = 18, Y = 12; x = 9, y = 6
  const Bitmap oldImage = OldPicture(W, H), newImage = NewPicture(W, H);
  auto run54 = RunFrame(oldImage, newImage, 54, 30);
  EXPECT_EQ(run54.frame, Composed(oldImage, newImage,
                                  {{{0, 0, W, 6}, {0, 0, W, 6}},
                                   {{0, 34, W, H}, {0, 34, W, H}},
                                   {{0, 0, 9, H}, {0, 0, 9, H}},
                                   {{51, 0, W, H}, {51, 0, W, H}}}));
  EXPECT_EQ(run54.host.invalidated.size(), 4u);
  EXPECT_EQ(RunFrame(oldImage, newImage, 56, 30).frame,
            Composed(oldImage, newImage,
                     {{{0, 0, 10, 7}, {0, 0, 31, 21}},
                      {{0, 34, 10, H}, {0, 21, 31, H}},
                      {{51, 34, W, H}, {31, 21, W, H}},
                      {{51, 0, W, 7}, {31, 0, W, 21}}}));
}

TEST(Catalogue, CurvedRevealFromLeftHalfway) {
  const Bitmap oldImage = OldPicture(1024, 768), newImage = NewPicture(1024, 768);
  const Bitmap frame = RunFrame(oldImage, newImage, 58, 50).frame;
  // (-2048, -5, 1024, 773) with the ellipse reduced to 2048 x 778: the middle
  // row is covered nearly across, the top and bottom rows for about 170
  // columns, each from the left edge.
  EXPECT_GE(CountSame(frame, newImage, 384, 0, 1024), 1000);
  for (int y : {0, 767}) {
    const int n = CountSame(frame, newImage, y, 0, 1024);
    EXPECT_GE(n, 150) << y;
    EXPECT_LE(n, 190) << y;
    EXPECT_EQ(CountSame(frame, newImage, y, 0, n), n) << y;
  }
}

TEST(Catalogue, CircularRevealToCentreShowsOnlyTheCornersHalfway) {
  const Bitmap oldImage = OldPicture(1024, 768), newImage = NewPicture(1024, 768);
  const Bitmap frame = RunFrame(oldImage, newImage, 85, 50).frame;
  for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}})
    EXPECT_EQ(frame.At(x, y), newImage.At(x, y)) << x << "," << y;
  EXPECT_EQ(CountSame(frame, oldImage, 384, 0, 1024), 1024);
  for (int x = 0; x < 1024; x += 31) EXPECT_EQ(frame.At(x, 384), oldImage.At(x, 384));
  EXPECT_EQ(frame.At(512, 0), oldImage.At(512, 0));
  // Up to about p = 30 the shape still covers the whole view.
  EXPECT_EQ(RunFrame(oldImage, newImage, 85, 25).frame, oldImage);
}

TEST(Catalogue, RevealDiagonalFromTopLeftHalfway) {
  const int W = 1024, H = 768;
  const Bitmap oldImage = OldPicture(W, H), newImage = NewPicture(W, H);
  const Bitmap frame = RunFrame(oldImage, newImage, 110, 50).frame;
  // The triangle (0, 0), (1024, 0), (0, 768): new above the diagonal from the
  // top-right to the bottom-left corner. Along the slanted edge a pixel may go
  // either way.
  for (int y = 0; y < H; y += 7) {
    for (int x = 0; x < W; x += 5) {
      const int64_t side = int64_t{x} * H + int64_t{y} * W - int64_t{W} * H;  // < 0 above
      if (side < -2 * W) {
        EXPECT_EQ(frame.At(x, y), newImage.At(x, y)) << x << "," << y;
      } else if (side > 2 * W) {
        EXPECT_EQ(frame.At(x, y), oldImage.At(x, y)) << x << "," << y;
      }
    }
  }
}

TEST(Catalogue, TriangularShredGrowsFromTheCellCorners) {
  const FrameExtents end = ComputeExtents(1024, 768, 100, 4);
  // a = 204 and b = 153 reach twice a cell: every cell is covered, but for
  // the odd far-corner pixel whose centre lies just past a slanted edge.
  const auto full = RegionOf(StyleRowOf(117), end);
  ASSERT_TRUE(full.has_value());
  EXPECT_GE(full->Area(), int64_t{1024} * 768 - 100);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const int x = (j * 1024) / 10, y = (i * 768) / 10;
      EXPECT_TRUE(full->Contains(x + 101, y + 75)) << x << "," << y;
    }
  // Early on each triangle sits in the top-left corner of its cell.
  const auto early = RegionOf(StyleRowOf(117), ComputeExtents(1024, 768, 10, 4));
  ASSERT_TRUE(early.has_value());
  const int columns[] = {0, 102, 204, 307, 409, 512, 614, 716, 819, 921};
  const int rows[] = {0, 76, 153, 230, 307, 384, 460, 537, 614, 691};
  for (int x : columns) {
    for (int y : rows) {
      EXPECT_TRUE(early->Contains(x, y)) << x << "," << y;
      if (x > 0) {
        EXPECT_FALSE(early->Contains(x - 1, y)) << x << "," << y;
      }
      if (y > 0) {
        EXPECT_FALSE(early->Contains(x, y - 1)) << x << "," << y;
      }
    }
  }
}

TEST(Catalogue, CurvedRevealFromBottomRightHasACircularCorner) {
  // 83 uses a 2H x 2H ellipse where 80 to 82 use 2W x 2H: on a wide view its
  // leading corner is a quarter circle, so it is no mirror image of 80.
  const int W = 200, H = 100;
  const FrameExtents e = ComputeExtents(W, H, 40, 4);
  const auto r80 = RegionOf(StyleRowOf(80), e);
  const auto r83 = RegionOf(StyleRowOf(83), e);
  ASSERT_TRUE(r80 && r83);
  EXPECT_FALSE(Flipped(*r80, W, H, true, true) == *r83);
  EXPECT_GT(r83->Area(), 0);
}

// Styles named for opposite edges or corners: the region of one, flipped,
// is that of the other. W and H end in 5, so the bar lattices are symmetric
// as well; the speckles draw the same numbers in the same order. (Slanted
// triangle edges are not mirror-exact pixel for pixel, so no diagonals.)
TEST(Catalogue, MirrorImageStylesHaveMirroredRegions) {
  struct Pair {
    int style, mirror;
    bool acrossWidth, acrossHeight;
  };
  const Pair pairs[] = {
      {58, 59, true, false},   {69, 70, false, true},   {80, 81, true, false},
      {80, 82, false, true},   {60, 61, true, false},   {62, 63, true, false},
      {71, 72, false, true},   {73, 74, false, true},   {86, 89, true, true},
      {87, 88, true, true},    {90, 93, true, true},    {91, 92, true, true},
      {94, 95, true, false},   {96, 97, false, true},   {123, 124, true, false},
      {125, 126, false, true},
  };
  const int W = 95, H = 65;
  for (int p : {20, 45, 70}) {
    const FrameExtents e = ComputeExtents(W, H, p, 4);
    for (const Pair& pair : pairs) {
      SharedRandom().SetBaseSeed(static_cast<uint64_t>(p));
      const auto region = RegionOf(StyleRowOf(pair.style), e);
      SharedRandom().SetBaseSeed(static_cast<uint64_t>(p));
      const auto mirror = RegionOf(StyleRowOf(pair.mirror), e);
      ASSERT_TRUE(region && mirror) << pair.style;
      EXPECT_TRUE(Flipped(*region, W, H, pair.acrossWidth, pair.acrossHeight) == *mirror)
          << pair.style << " and " << pair.mirror << " at p " << p;
    }
  }
}

TEST(Catalogue, PivotsTurnAboutAPointOutsideTheirCorner) {
  const int W = 40, H = 30;
  const Bitmap oldImage = OldPicture(W, H), newImage = NewPicture(W, H);
  const struct {
    int style, cx, cy;
  } pivots[] = {{119, -1, -1}, {120, -1, H}, {121, W, -1}, {122, W, H}};
  for (const auto& pivot : pivots) {
    Bitmap expected = oldImage;
    PivotRotate(expected, newImage, pivot.cx, pivot.cy, PivotAngle(30));
    EXPECT_EQ(RunFrame(oldImage, newImage, pivot.style, 30).frame, expected) << pivot.style;
  }
}

TEST(Catalogue, CrissCrossFromBottomLeftTopRightIsTheOverlapOfTwoLattices) {
  const int W = 90, H = 60;
  const FrameExtents e = ComputeExtents(W, H, 30, 4);
  auto a = RegionOf(StyleRowOf(86), e);  // both lattices from the end
  auto b = RegionOf(StyleRowOf(89), e);  // both lattices from the start
  auto both = RegionOf(StyleRowOf(99), e);
  ASSERT_TRUE(a && b && both);
  a->Intersect(*b);
  EXPECT_TRUE(*both == *a);
  EXPECT_GT(both->Area(), 0);
}

// Without an OnBeforeNewFrame handler each pixel is written once, from the
// image it shows; the frames and invalidations must be those drawn from
// scratch, over whatever the screen held.
TEST(Catalogue, MergedDrawingGivesTheFramesDrawnFromScratch) {
  for (auto [w, h] : {std::pair{64, 48}, {37, 53}, {1, 9}}) {
    const Bitmap oldImage = OldPicture(w, h), newImage = NewPicture(w, h);
    for (int style = 0; style < 256; ++style) {
      if (style >= kStyleCount && style % 37 != 0) continue;
      for (int p : {0, 1, 2, 13, 25, 50, 77, 98, 99, 100}) {
        SharedRandom().SetBaseSeed(static_cast<uint64_t>(style * 1000 + p));
        auto scratch = RunFrame(oldImage, newImage, style, p, 4, false, true);
        SharedRandom().SetBaseSeed(static_cast<uint64_t>(style * 1000 + p));
        auto merged = RunFrame(oldImage, newImage, style, p, 4, false, false);
        ASSERT_TRUE(scratch.host.sawOldBeforeFrame);
        ASSERT_EQ(merged.frame, scratch.frame) << "style " << style << " p " << p << " " << w;
        ASSERT_EQ(merged.host.invalidated, scratch.host.invalidated) << style << " p " << p;
        ASSERT_EQ(merged.host.events, scratch.host.events) << style << " p " << p;
      }
    }
  }
}

TEST(Catalogue, RandomStylesDrawFromTheSharedGenerator) {
  const Bitmap oldImage = OldPicture(200, 150), newImage = NewPicture(200, 150);
  for (int style : {65, 76, 109, 123, 126, 127}) {
    SharedRandom().SetBaseSeed(7);
    const Bitmap first = RunFrame(oldImage, newImage, style, 40).frame;
    const Bitmap second = RunFrame(oldImage, newImage, style, 40).frame;
    SharedRandom().SetBaseSeed(7);
    const Bitmap again = RunFrame(oldImage, newImage, style, 40).frame;
    EXPECT_NE(first, second) << style;  // new numbers for every frame
    EXPECT_EQ(first, again) << style;   // and nothing else
  }
}

}  // namespace
}  // namespace ls
