#pragma once
// The transition catalogue: one row per style number with its name and its
// family's parameters, so that what draws a style is one step from its
// number. Families only compute geometry (pieces of rectangles, or a
// clipping region) or, for the pixel styles, the pixels themselves; DrawFrame
// does the copying, clipping and invalidation.
//
// Along an axis the start is the left (top) edge and the end the right
// (bottom) edge.

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "TransitionView/DrawFrame.h"
#include "TransitionView/RegionBuilders.h"
#include "TransitionView/StyleCount.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Region.h"

namespace ls {

enum class StyleKind {
  kSwap,       // style 0: the picture changes at once, or a handler draws
  kRectangle,  // stretch copies of rectangles of the new image
  kRegion,     // the whole new image drawn through a clipping region
  kPixel,      // the frame's pixels computed one by one
};

enum class Axis : uint8_t { kWidth, kHeight };
enum class Edge : uint8_t { kLeft, kRight, kTop, kBottom };
enum class Corner : uint8_t { kTopLeft, kTopRight, kBottomLeft, kBottomRight };
constexpr bool OnRight(Corner c) { return c == Corner::kTopRight || c == Corner::kBottomRight; }
constexpr bool OnBottom(Corner c) { return c == Corner::kBottomLeft || c == Corner::kBottomRight; }

// One stretch copy S -> D. A mirrored piece is the roll of the unroll styles,
// drawn with MirrorStretch along the marked axis.
struct Piece {
  Rect d;
  Rect s;
  bool mirrorX = false;
  bool mirrorY = false;
};

// The pieces of a rectangle style in drawing order; the last one is drawn by
// the frame's finish and follows its progress rule, the others always.
struct RectanglePlan {
  Piece pieces[4];
  int count = 0;
  void Add(const Piece& piece) { pieces[count++] = piece; }
};

// How the one piece of a rectangle style moves along one axis, of size L
// with extent E (W and X, or H and Y). Expanding squeezes the whole new image
// into a band growing from a side; sliding moves it in unscaled; revealing
// uncovers it in place; contracting stretches a growing band of it over more
// than the view, shrinking to the view at the side named.
enum class PieceMove : uint8_t {
  kWhole,              // the full size, in place: the axis the style does not move along
  kExpandFromStart,    // D [0, E), S whole
  kExpandFromEnd,      // D [L - E, L), S whole
  kExpandFromMiddle,   // D [(L - E) / 2, (L + E) / 2), S whole
  kSlideFromStart,     // D [E - L, E), S whole
  kSlideFromEnd,       // D [L - E, 2L - E), S whole
  kRevealFromStart,    // D = S = [0, E)
  kRevealFromEnd,      // D = S = [L - E, L)
  kRevealFromMiddle,   // D = S = [(L - E) / 2, (L + E) / 2)
  kContractToStart,    // D [0, 2L - E), S [0, E)
  kContractToEnd,      // D [E - L, L), S [L - E, L)
  kContractToMiddle,   // D [E - L, 2L - E), S [(L - E) / 2, (L + E) / 2)
};

// Where a curved reveal's rounded rectangle lies along one axis.
enum class CurveReach : uint8_t {
  kAcross,     // over the whole axis and 5 pixels past both edges
  kFromStart,  // [-2L, 2E)
  kFromEnd,    // [L - 2E, 3L)
};

// The size of a curved reveal's ellipse.
enum class CurveEllipse : uint8_t {
  kWidthCircle,   // 2W x 2W
  kHeightCircle,  // 2H x 2H
  kViewEllipse,   // 2W x 2H
};

// How many times across the view a lattice of bars advances: in two passes
// every other bar crosses the view in the first half of the transition and
// the ones between in the second.
enum class BarPasses : uint8_t { kOnePass = 1, kTwoPasses = 2 };
// Whether bars coming within the snap distance of the far edge in the first
// half are completed at once.
enum class EdgeSnap : uint8_t { kSnapToEdge, kNoSnap };

// One lattice of bars and where they grow from along each axis.
struct BarLattice {
  BarGrowth alongWidth = BarGrowth::kNone;
  BarGrowth alongHeight = BarGrowth::kNone;
  BarPasses passes = BarPasses::kTwoPasses;
  EdgeSnap snap = EdgeSnap::kSnapToEdge;
};

enum class Halves : uint8_t {
  kInPlace,   // each piece copied in place
  kSqueezed,  // each piece squeezing its half of the new image
};
enum class CircleWay : uint8_t { kOutFromCentre, kInToCentre };
enum class Turn : uint8_t { kClockwise, kAnticlockwise };

// The families, one type each with the parameters its rows carry.
namespace family {

struct Swap {};

// A single stretch copy, moving along the width, the height or both.
struct OnePiece {
  PieceMove alongWidth = PieceMove::kWhole;
  PieceMove alongHeight = PieceMove::kWhole;
};

// Two pieces growing along `axis` from its two opposite edges.
struct FromBothSides {
  Axis axis;
  Halves halves;
};

// The new image unrolled in place from `from`, with a mirrored roll ahead.
struct Unroll {
  Edge from;
};

// The part already built grows in place from `from`; the rest of the frame
// gets the strip next to it stretched. (The texts of 16 and 17 name the
// opposite edge and those of 33 and 34 repeat other styles' texts; they are
// kept as the system has them.)
struct BuildUp {
  Edge from;
};

enum class FourPieceLayout : uint8_t {
  kEdgesInToCentre,  // bands from all four edges, in place
  kCornersInPlace,   // the corners grow in place
  kCornersSqueezed,  // each quarter squeezed into its growing corner
  kQuartersSlideIn,  // each quarter slides in from its own side
};

struct FourPieces {
  FourPieceLayout layout;
};

// One rounded rectangle growing from an edge or a corner.
struct Curved {
  CurveReach alongWidth;
  CurveReach alongHeight;
  CurveEllipse ellipse;
};

// A near-ellipse growing out of the centre or, in to the centre, the view
// outside a rounded shape shrinking to it.
struct Circular {
  CircleWay way;
};

// A lattice of bars, or only where it overlaps a second one.
struct Bars {
  BarLattice lattice;
  std::optional<BarLattice> onlyWhereOverlapping = std::nullopt;
};

struct Shreds {
  ShredGrowth alongWidth = ShredGrowth::kNone;
  ShredGrowth alongHeight = ShredGrowth::kNone;
};

// One triangle with its right angle in the corner it grows from.
struct DiagonalReveal {
  Corner from;
};

// Two triangles sweeping from the top-left and bottom-right corners.
struct DiagonalSweep {
  Turn turn;
};

// Four triangles meeting at the centre, made clockwise around the view.
struct Starburst {};

// Triangles growing from the top-left corners of a 10 x 10 grid.
struct TriangularShred {};

struct Speckle {
  SpeckleGrowth alongWidth = SpeckleGrowth::kNone;
  SpeckleGrowth alongHeight = SpeckleGrowth::kNone;
};

struct RandomSquares {};

struct Fade {};

// The new image swings in about a point just outside the corner.
struct Pivot {
  Corner about;
};

}  // namespace family

// The families (RectangleStyles.cpp, RegionStyles.cpp, PixelStyles.cpp).
RectanglePlan Pieces(const family::OnePiece& f, const FrameExtents& e);
RectanglePlan Pieces(const family::FromBothSides& f, const FrameExtents& e);
RectanglePlan Pieces(const family::Unroll& f, const FrameExtents& e);
RectanglePlan Pieces(const family::BuildUp& f, const FrameExtents& e);
RectanglePlan Pieces(const family::FourPieces& f, const FrameExtents& e);

std::optional<Region> Clip(const family::Curved& f, const FrameExtents& e);
std::optional<Region> Clip(const family::Circular& f, const FrameExtents& e);
std::optional<Region> Clip(const family::Bars& f, const FrameExtents& e);
std::optional<Region> Clip(const family::Shreds& f, const FrameExtents& e);
std::optional<Region> Clip(const family::DiagonalReveal& f, const FrameExtents& e);
std::optional<Region> Clip(const family::DiagonalSweep& f, const FrameExtents& e);
std::optional<Region> Clip(const family::Starburst& f, const FrameExtents& e);
std::optional<Region> Clip(const family::TriangularShred& f, const FrameExtents& e);
std::optional<Region> Clip(const family::Speckle& f, const FrameExtents& e);
std::optional<Region> Clip(const family::RandomSquares& f, const FrameExtents& e);

void DrawPixels(const family::Fade& f, const FrameExtents& e, Bitmap& screen,
                const Bitmap& newImage, const Bitmap* oldImage);
void DrawPixels(const family::Pivot& f, const FrameExtents& e, Bitmap& screen,
                const Bitmap& newImage, const Bitmap* oldImage);

using StyleFamily =
    std::variant<family::Swap, family::OnePiece, family::FromBothSides, family::Unroll,
                 family::BuildUp, family::FourPieces, family::Curved, family::Circular,
                 family::Bars, family::Shreds, family::DiagonalReveal, family::DiagonalSweep,
                 family::Starburst, family::TriangularShred, family::Speckle,
                 family::RandomSquares, family::Fade, family::Pivot>;

// A family's kind is that of the function that draws it; a family without
// one is the swap.
template <typename Family>
constexpr StyleKind KindOf() {
  if constexpr (requires(const Family& f, const FrameExtents& e) { Pieces(f, e); })
    return StyleKind::kRectangle;
  else if constexpr (requires(const Family& f, const FrameExtents& e) { Clip(f, e); })
    return StyleKind::kRegion;
  else if constexpr (requires(const Family& f, const FrameExtents& e, Bitmap& b) {
                       DrawPixels(f, e, b, b, &b);
                     })
    return StyleKind::kPixel;
  else
    return StyleKind::kSwap;
}

struct StyleRow {
  template <typename Family>
  constexpr StyleRow(const char* name, Family family)
      : name(name), kind(KindOf<Family>()), family(family) {
    // Only the swap has no drawing of its own.
    static_assert(KindOf<Family>() != StyleKind::kSwap || std::is_same_v<Family, family::Swap>);
  }

  const char* name;
  StyleKind kind;
  StyleFamily family;
};

// The row of a style 0 .. kStyleCount - 1.
const StyleRow& StyleRowOf(int style);

// The style's name; "" for numbers outside the table.
const std::string& StyleNameOf(int style);
// The first style whose name equals `name` ignoring case, or -1.
int StyleByName(const std::string& name);

// What a row draws, by its kind: the pieces of a rectangle style, the region
// of a region style (none when its builder made nothing), the pixels of a
// pixel style. A row of another kind gives no pieces, no region, no pixels.
RectanglePlan PiecesOf(const StyleRow& row, const FrameExtents& e);
std::optional<Region> RegionOf(const StyleRow& row, const FrameExtents& e);
// Draws a pixel style into `screen`, which holds the old image; or, when
// `oldImage` is given, writes every pixel of `screen` as if it did.
void DrawPixelsOf(const StyleRow& row, const FrameExtents& e, Bitmap& screen,
                  const Bitmap& newImage, const Bitmap* oldImage);

// Stretch copy with the destination flipped along the marked axes, as the
// unroll styles' roll needs: S is cut to the source first, and a flipped
// destination runs from its old far edge + 1 back to its old near edge - 1.
void MirrorStretch(Bitmap& dst, const Rect& d, const Bitmap& src, const Rect& s, bool mirrorX,
                   bool mirrorY);

}  // namespace ls
