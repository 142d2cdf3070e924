// Region styles: the whole new image is drawn through a clipping region built
// afresh for every frame. Curved and circular reveals use rounded rectangles,
// the bars, shreds, speckles and random squares the builders of
// RegionBuilders, the diagonals triangles. Only the region is computed here.

#include <algorithm>

#include "TransitionView/RegionBuilders.h"
#include "TransitionView/StyleCatalogue.h"

namespace ls {
namespace {

Rect View(const FrameExtents& e) { return {0, 0, std::max(e.W, 0), std::max(e.H, 0)}; }

struct Interval {
  int from, to;
};

// Where a curved reveal's rounded rectangle lies along an axis of size L with
// extent E.
Interval Reach(CurveReach reach, int L, int E) {
  switch (reach) {
    case CurveReach::kAcross:
      break;
    case CurveReach::kFromStart:
      return {-2 * L, 2 * E};
    case CurveReach::kFromEnd:
      return {L - 2 * E, 3 * L};
  }
  return {-5, L + 5};
}

std::optional<Region> Lattice(const BarLattice& lattice, const FrameExtents& e) {
  const int passes = static_cast<int>(lattice.passes);
  return BarsRgn(passes * e.X, passes * e.Y, e.W, e.H,
                 lattice.snap == EdgeSnap::kSnapToEdge ? e.Q : 0, lattice.alongWidth,
                 lattice.alongHeight);
}

struct Triangle {
  Point a, b, c;
};

Region UnionOfTriangles(const FrameExtents& e, std::initializer_list<Triangle> triangles) {
  Region result(View(e));
  bool first = true;
  for (const Triangle& t : triangles) {
    Region piece = TriangleRgn(t.a.x, t.a.y, t.b.x, t.b.y, t.c.x, t.c.y, e.W, e.H);
    if (first)
      result = std::move(piece);
    else
      result.Union(piece);
    first = false;
  }
  return result;
}

}  // namespace

// One rounded rectangle, the ellipse reduced to the rectangle where larger.
std::optional<Region> Clip(const family::Curved& f, const FrameExtents& e) {
  const int W = e.W, H = e.H;
  const Interval x = Reach(f.alongWidth, W, e.X), y = Reach(f.alongHeight, H, e.Y);
  int ellipseW = 2 * W, ellipseH = 2 * H;
  if (f.ellipse == CurveEllipse::kWidthCircle) ellipseH = 2 * W;
  if (f.ellipse == CurveEllipse::kHeightCircle) ellipseW = 2 * H;
  return Region::FromRoundRect({x.from, y.from, x.to, y.to}, ellipseW, ellipseH, View(e));
}

std::optional<Region> Clip(const family::Circular& f, const FrameExtents& e) {
  const int W = e.W, H = e.H, X = e.X, Y = e.Y;
  if (f.way == CircleWay::kOutFromCentre)
    return Region::FromRoundRect({W / 2 - X, H / 2 - Y, W / 2 + X, H / 2 + Y}, (9 * X) / 5,
                                 (9 * Y) / 5, View(e));
  // Larger than the view at first; the new image shows outside it.
  const Region shrinking =
      Region::FromRoundRect({X - W / 2, Y - H / 2, (3 * W) / 2 - X, (3 * H) / 2 - Y},
                            (9 * (W - X)) / 5, (9 * (H - Y)) / 5, View(e));
  Region region = Region::FromRect(View(e), View(e));
  region.Xor(shrinking);
  return region;
}

std::optional<Region> Clip(const family::Bars& f, const FrameExtents& e) {
  std::optional<Region> first = Lattice(f.lattice, e);
  if (!f.onlyWhereOverlapping) return first;
  std::optional<Region> second = Lattice(*f.onlyWhereOverlapping, e);
  if (!first || !second) return std::nullopt;
  second->Intersect(*first);
  ReturnScratchRegion(std::move(*first));
  return second;
}

std::optional<Region> Clip(const family::Shreds& f, const FrameExtents& e) {
  return ShredRgn(e.X, e.Y, e.W, e.H, f.alongWidth, f.alongHeight);
}

std::optional<Region> Clip(const family::DiagonalReveal& f, const FrameExtents& e) {
  const int W = e.W, H = e.H;
  const bool right = OnRight(f.from), bottom = OnBottom(f.from);
  const int cx = right ? W : 0, cy = bottom ? H : 0;
  const int legX = right ? W - 2 * e.X : 2 * e.X, legY = bottom ? H - 2 * e.Y : 2 * e.Y;
  return UnionOfTriangles(e, {{{cx, cy}, {legX, cy}, {cx, legY}}});
}

std::optional<Region> Clip(const family::DiagonalSweep& f, const FrameExtents& e) {
  const int W = e.W, H = e.H, X = e.X, Y = e.Y;
  if (f.turn == Turn::kAnticlockwise)
    return UnionOfTriangles(e, {{{W, H}, {W, 0}, {W - X, 0}}, {{0, H}, {0, 0}, {X, H}}});
  return UnionOfTriangles(e, {{{W, H}, {0, H}, {0, H - Y}}, {{W, 0}, {0, 0}, {W, Y}}});
}

std::optional<Region> Clip(const family::Starburst&, const FrameExtents& e) {
  const int W = e.W, H = e.H, X = e.X, Y = e.Y, w = W / 2, h = H / 2;
  return UnionOfTriangles(e, {{{w, h}, {0, H}, {0, H - Y}},
                              {{0, 0}, {X, 0}, {w, h}},
                              {{W - X, H}, {w, h}, {W, H}},
                              {{w, h}, {W, 0}, {W, Y}}});
}

// 100 triangles growing from the top-left corners of a 10 x 10 grid; their
// legs reach twice a cell's size at the end, so they then cover every cell.
std::optional<Region> Clip(const family::TriangularShred&, const FrameExtents& e) {
  const int a = e.X / 5;
  const int b = e.W > 0 ? MulDiv(a, e.H, e.W) : 0;
  Region result(View(e));
  for (int i = 0; i < 10; ++i) {
    for (int j = 0; j < 10; ++j) {
      const int x = (j * e.W) / 10, y = (i * e.H) / 10;
      Region piece = TriangleRgn(x, y, x + a, y, x, y + b, e.W, e.H);
      if (i == 0 && j == 0)
        result = std::move(piece);
      else
        result.Union(piece);
    }
  }
  return result;
}

std::optional<Region> Clip(const family::Speckle& f, const FrameExtents& e) {
  return SpeckleRgn(e.X, e.Y, e.W, e.H, f.alongWidth, f.alongHeight);
}

std::optional<Region> Clip(const family::RandomSquares&, const FrameExtents& e) {
  return RandomSquaresRgn(e.W, e.H, e.p);
}

}  // namespace ls
