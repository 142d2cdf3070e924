// Rectangle styles: the new image reaches the frame as one to four stretch
// copies S -> D. The one-piece styles expand, slide, reveal or contract along
// each axis; the multi-piece families below add opposite sides, unroll,
// build-up and quarters. Only geometry is computed here.

#include <algorithm>

#include "TransitionView/StyleCatalogue.h"
#include "platform/graphics/Draw.h"

namespace ls {
namespace {

// D and S of a piece along one axis: [d0, d1) in the frame, [s0, s1) in the
// new image.
struct AxisCopy {
  int d0, d1, s0, s1;
};

// One axis of size L with extent E. Integer division truncates.
AxisCopy Along(PieceMove move, int L, int E) {
  const int m0 = (L - E) / 2, m1 = (L + E) / 2;
  switch (move) {
    case PieceMove::kWhole:
      break;
    case PieceMove::kExpandFromStart:
      return {0, E, 0, L};
    case PieceMove::kExpandFromEnd:
      return {L - E, L, 0, L};
    case PieceMove::kExpandFromMiddle:
      return {m0, m1, 0, L};
    case PieceMove::kSlideFromStart:
      return {E - L, E, 0, L};
    case PieceMove::kSlideFromEnd:
      return {L - E, 2 * L - E, 0, L};
    case PieceMove::kRevealFromStart:
      return {0, E, 0, E};
    case PieceMove::kRevealFromEnd:
      return {L - E, L, L - E, L};
    case PieceMove::kRevealFromMiddle:
      return {m0, m1, m0, m1};
    case PieceMove::kContractToStart:
      return {0, 2 * L - E, 0, E};
    case PieceMove::kContractToEnd:
      return {E - L, L, L - E, L};
    case PieceMove::kContractToMiddle:
      return {E - L, 2 * L - E, m0, m1};
  }
  return {0, L, 0, L};
}

// The full-size band [from, to) along `axis` of a W x H view.
Rect Band(Axis axis, int from, int to, int W, int H) {
  return axis == Axis::kWidth ? Rect{from, 0, to, H} : Rect{0, from, W, to};
}

Axis AxisOf(Edge edge) {
  return edge == Edge::kLeft || edge == Edge::kRight ? Axis::kWidth : Axis::kHeight;
}
bool AtStart(Edge edge) { return edge == Edge::kLeft || edge == Edge::kTop; }

// A piece copied unscaled from the same place of the new image.
Piece InPlace(const Rect& r) { return {r, r}; }

}  // namespace

RectanglePlan Pieces(const family::OnePiece& f, const FrameExtents& e) {
  const AxisCopy x = Along(f.alongWidth, e.W, e.X);
  const AxisCopy y = Along(f.alongHeight, e.H, e.Y);
  RectanglePlan plan;
  plan.Add({{x.d0, y.d0, x.d1, y.d1}, {x.s0, y.s0, x.s1, y.s1}});
  return plan;
}

// The first piece grows from the start of the axis, the last from its end,
// each one pixel past half the extent.
RectanglePlan Pieces(const family::FromBothSides& f, const FrameExtents& e) {
  const int W = e.W, H = e.H;
  const bool alongWidth = f.axis == Axis::kWidth;
  const int L = alongWidth ? W : H, half = (alongWidth ? e.X : e.Y) / 2;
  const Rect first = Band(f.axis, 0, half + 1, W, H);
  const Rect last = Band(f.axis, L - half - 1, L, W, H);
  RectanglePlan plan;
  if (f.halves == Halves::kInPlace) {
    plan.Add(InPlace(first));
    plan.Add(InPlace(last));
  } else {
    plan.Add({first, Band(f.axis, 0, L / 2 + 1, W, H)});
    plan.Add({last, Band(f.axis, L / 2, L, W, H)});
  }
  return plan;
}

// Unroll: the unrolled part shows the new image in place; next to it a roll
// shows, mirrored, the strip that lies just beyond it, as if the rest of the
// picture were rolled up and seen from behind. The roll narrows near both
// ends of the transition.
RectanglePlan Pieces(const family::Unroll& f, const FrameExtents& e) {
  const int W = e.W, H = e.H;
  const Axis axis = AxisOf(f.from);
  const bool alongWidth = axis == Axis::kWidth;
  const int L = alongWidth ? W : H, E = alongWidth ? e.X : e.Y;
  auto rollWidth = [](int extent, int size) {
    if (extent < size / 5) return extent / 2;
    if (extent + size / 5 > size) return (size - extent) / 2;
    return size / 10;
  };
  const int r = rollWidth(E, L);
  RectanglePlan plan;
  if (AtStart(f.from)) {
    plan.Add({Band(axis, E, E + r, W, H), Band(axis, E + r, E + 2 * r, W, H), alongWidth,
              !alongWidth});
    plan.Add(InPlace(Band(axis, 0, E, W, H)));
  } else {
    plan.Add({Band(axis, L - E - r, L - E, W, H), Band(axis, L - E - 2 * r, L - E - r, W, H),
              alongWidth, !alongWidth});
    plan.Add(InPlace(Band(axis, L - E, L, W, H)));
  }
  return plan;
}

// Build up: the part already built is copied in place; the rest of the frame
// receives the strip of the new image (a twentieth of the view deep) next to
// it, stretched. Near the end that strip reaches past the new image; it is cut
// to the image, so the rest of the frame always shows new pixels stretched
// over it rather than leftovers of the old image.
RectanglePlan Pieces(const family::BuildUp& f, const FrameExtents& e) {
  const int W = e.W, H = e.H;
  const Axis axis = AxisOf(f.from);
  const bool alongWidth = axis == Axis::kWidth;
  const int L = alongWidth ? W : H, E = alongWidth ? e.X : e.Y, strip = L / 20;
  const Rect image{0, 0, W, H};
  RectanglePlan plan;
  if (AtStart(f.from)) {
    plan.Add(InPlace(Band(axis, 0, E, W, H)));
    plan.Add({Band(axis, E, L, W, H), Band(axis, E, E + strip, W, H).Intersect(image)});
  } else {
    plan.Add(InPlace(Band(axis, L - E, L, W, H)));
    plan.Add({Band(axis, 0, L - E, W, H), Band(axis, L - E - strip, L - E, W, H).Intersect(image)});
  }
  return plan;
}

RectanglePlan Pieces(const family::FourPieces& f, const FrameExtents& e) {
  const int W = e.W, H = e.H, X = e.X, Y = e.Y;
  const int x = X / 2, y = Y / 2, w = W / 2, h = H / 2;
  RectanglePlan plan;
  switch (f.layout) {
    case family::FourPieceLayout::kEdgesInToCentre:
      plan.Add(InPlace({0, 0, W, y}));
      plan.Add(InPlace({0, H - y, W, H}));
      plan.Add(InPlace({0, 0, x, H}));
      plan.Add(InPlace({W - x, 0, W, H}));
      break;
    case family::FourPieceLayout::kCornersInPlace:
      plan.Add(InPlace({0, 0, x + 1, y + 1}));
      plan.Add(InPlace({0, H - y - 1, x + 1, H}));
      plan.Add(InPlace({W - x - 1, H - y - 1, W, H}));
      plan.Add(InPlace({W - x - 1, 0, W, y + 1}));
      break;
    case family::FourPieceLayout::kCornersSqueezed:
      plan.Add({{0, 0, x + 1, y + 1}, {0, 0, w + 1, h + 1}});
      plan.Add({{0, H - y, x + 1, H}, {0, h + 1, w + 1, H}});
      plan.Add({{W - x, H - y, W, H}, {w + 1, h + 1, W, H}});
      plan.Add({{W - x, 0, W, y + 1}, {w + 1, 0, W, h + 1}});
      break;
    case family::FourPieceLayout::kQuartersSlideIn:
      plan.Add({{(X - W) / 2, 0, x + 1, h + 1}, {0, 0, w + 1, h + 1}});
      plan.Add({{w - 1, (Y - H) / 2, W, y + 1}, {w - 1, 0, W, h + 1}});
      plan.Add({{W - x, h - 1, W + (W - X) / 2, H}, {w + 1, h - 1, W, H}});
      plan.Add({{0, H - y, w + 1, H + (H - Y) / 2}, {0, h + 1, w + 1, H}});
      break;
  }
  return plan;
}

// The roll is drawn onto exactly D, flipped: the source strip's far edge
// lands on D's near edge. (Flipping by moving D's edges one pixel outward
// would let the roll spill a column past D, outside the invalidated area.)
void MirrorStretch(Bitmap& dst, const Rect& d, const Bitmap& src, const Rect& s, bool mirrorX,
                   bool mirrorY) {
  const Rect cut = s.Intersect(src.Bounds());
  if (cut.IsEmpty() || d.IsEmpty()) return;
  // A negative extent runs from its origin backwards: origin right - 1 with
  // extent -width covers exactly the columns of D.
  const int dx = mirrorX ? d.right - 1 : d.left;
  const int dw = mirrorX ? -d.Width() : d.Width();
  const int dy = mirrorY ? d.bottom - 1 : d.top;
  const int dh = mirrorY ? -d.Height() : d.Height();
  StretchCopy(dst, dx, dy, dw, dh, src, cut.left, cut.top, cut.Width(), cut.Height());
}

}  // namespace ls
