// The style table: one row per style number with its name and its family's
// parameters. The names are the system's own texts, kept as they are (the
// misspelt 76 and the repeated texts of 33 and 34 included); name look-up,
// the frame drawing, the gallery and the tests all read this one table.
//
// A family's parameters are written along the width first, then along the
// height.

#include <cctype>
#include <string>
#include <vector>

#include "TransitionView/StyleCatalogue.h"

namespace ls {
namespace {

using namespace family;
using enum Axis;
using enum Edge;
using enum Corner;
using enum PieceMove;
using enum Halves;
using enum FourPieceLayout;
using enum CurveReach;
using enum CurveEllipse;
using enum CircleWay;
using enum BarPasses;
using enum EdgeSnap;
using enum Turn;
using Bar = BarGrowth;
using Shred = ShredGrowth;
using Speck = SpeckleGrowth;

// Rows are found by position: StyleRowOf, StyleNameOf and StyleByName all use the array index as
// the style number, so a row must never move, and the bracketed numbers must match that position.
// Sizing the array by kStyleCount makes the compiler reject a row beyond the last style. As an
// example of the width-then-height order, row 1 holds OnePiece{kExpandFromEnd, kWhole} and its
// counterpart along the height, row 18, holds OnePiece{kWhole, kExpandFromEnd}.
const StyleRow kStyles[kStyleCount] = {
    /*   0 */ {"Swap", Swap{}},
    /*   1 */ {"Expand from right", OnePiece{kExpandFromEnd, kWhole}},
    /*   2 */ {"Expand from left", OnePiece{kExpandFromStart, kWhole}},
    /*   3 */ {"Slide in from right", OnePiece{kSlideFromEnd, kWhole}},
    /*   4 */ {"Slide in from left", OnePiece{kSlideFromStart, kWhole}},
    /*   5 */ {"Reveal from left", OnePiece{kRevealFromStart, kWhole}},
    /*   6 */ {"Reveal from right", OnePiece{kRevealFromEnd, kWhole}},
    /*   7 */ {"Expand in from right", OnePiece{kContractToStart, kWhole}},
    /*   8 */ {"Expand in from left", OnePiece{kContractToEnd, kWhole}},
    /*   9 */ {"Expand in to middle", OnePiece{kContractToMiddle, kWhole}},
    /*  10 */ {"Expand out from middle", OnePiece{kExpandFromMiddle, kWhole}},
    /*  11 */ {"Reveal out from middle", OnePiece{kRevealFromMiddle, kWhole}},
    /*  12 */ {"Reveal in from sides", FromBothSides{kWidth, kInPlace}},
    /*  13 */ {"Expand in from sides", FromBothSides{kWidth, kSqueezed}},
    /*  14 */ {"Unroll from left", Unroll{kLeft}},
    /*  15 */ {"Unroll from right", Unroll{kRight}},
    /*  16 */ {"Build up from right", BuildUp{kLeft}},
    /*  17 */ {"Build up from left", BuildUp{kRight}},
    /*  18 */ {"Expand from bottom", OnePiece{kWhole, kExpandFromEnd}},
    /*  19 */ {"Expand from top", OnePiece{kWhole, kExpandFromStart}},
    /*  20 */ {"Slide in from bottom", OnePiece{kWhole, kSlideFromEnd}},
    /*  21 */ {"Slide in from top", OnePiece{kWhole, kSlideFromStart}},
    /*  22 */ {"Reveal from top", OnePiece{kWhole, kRevealFromStart}},
    /*  23 */ {"Reveal from bottom", OnePiece{kWhole, kRevealFromEnd}},
    /*  24 */ {"Expand in from bottom", OnePiece{kWhole, kContractToStart}},
    /*  25 */ {"Expand in from top", OnePiece{kWhole, kContractToEnd}},
    /*  26 */ {"Expand in to middle (horiz)", OnePiece{kWhole, kContractToMiddle}},
    /*  27 */ {"Expand out from middle (horiz)", OnePiece{kWhole, kExpandFromMiddle}},
    /*  28 */ {"Reveal from middle (horiz)", OnePiece{kWhole, kRevealFromMiddle}},
    /*  29 */ {"Slide in from top / bottom", FromBothSides{kHeight, kInPlace}},
    /*  30 */ {"Expand in from top / bottom", FromBothSides{kHeight, kSqueezed}},
    /*  31 */ {"Unroll from top", Unroll{kTop}},
    /*  32 */ {"Unroll from bottom", Unroll{kBottom}},
    /*  33 */ {"Expand from bottom", BuildUp{kTop}},
    /*  34 */ {"Expand in from top", BuildUp{kBottom}},
    /*  35 */ {"Expand from bottom right", OnePiece{kExpandFromEnd, kExpandFromEnd}},
    /*  36 */ {"Expand from top right", OnePiece{kExpandFromEnd, kExpandFromStart}},
    /*  37 */ {"Expand from top left", OnePiece{kExpandFromStart, kExpandFromStart}},
    /*  38 */ {"Expand from bottom left", OnePiece{kExpandFromStart, kExpandFromEnd}},
    /*  39 */ {"Slide in from bottom right", OnePiece{kSlideFromEnd, kSlideFromEnd}},
    /*  40 */ {"Slide in from top right", OnePiece{kSlideFromEnd, kSlideFromStart}},
    /*  41 */ {"Slide in from top left", OnePiece{kSlideFromStart, kSlideFromStart}},
    /*  42 */ {"Slide in from bottom left", OnePiece{kSlideFromStart, kSlideFromEnd}},
    /*  43 */ {"Reveal from top left", OnePiece{kRevealFromStart, kRevealFromStart}},
    /*  44 */ {"Reveal from bottom left", OnePiece{kRevealFromStart, kRevealFromEnd}},
    /*  45 */ {"Reveal from bottom right", OnePiece{kRevealFromEnd, kRevealFromEnd}},
    /*  46 */ {"Reveal from top right", OnePiece{kRevealFromEnd, kRevealFromStart}},
    /*  47 */ {"Appear and Contract to top left", OnePiece{kContractToStart, kContractToStart}},
    /*  48 */ {"Appear and Contract to bottom left", OnePiece{kContractToStart, kContractToEnd}},
    /*  49 */ {"Appear and Contract to bottom right", OnePiece{kContractToEnd, kContractToEnd}},
    /*  50 */ {"Appear and Contract to top right", OnePiece{kContractToEnd, kContractToStart}},
    /*  51 */ {"Appear and Contract to middle", OnePiece{kContractToMiddle, kContractToMiddle}},
    /*  52 */ {"Expand out from centre", OnePiece{kExpandFromMiddle, kExpandFromMiddle}},
    /*  53 */ {"Reveal out from centre", OnePiece{kRevealFromMiddle, kRevealFromMiddle}},
    /*  54 */ {"Reveal in to centre", FourPieces{kEdgesInToCentre}},
    /*  55 */ {"Quarters Reveal in to middle", FourPieces{kCornersInPlace}},
    /*  56 */ {"Quarters Expand to middle", FourPieces{kCornersSqueezed}},
    /*  57 */ {"Quarters Slide in to middle", FourPieces{kQuartersSlideIn}},
    /*  58 */ {"Curved Reveal from left", Curved{kFromStart, kAcross, kWidthCircle}},
    /*  59 */ {"Curved Reveal from right", Curved{kFromEnd, kAcross, kWidthCircle}},
    /*  60 */ {"Bars in from right", Bars{{Bar::kFromEnd, Bar::kNone}}},
    /*  61 */ {"Bars in from left", Bars{{Bar::kFromStart, Bar::kNone}}},
    /*  62 */ {"Bars left then right", Bars{{Bar::kStartThenEnd, Bar::kNone}}},
    /*  63 */ {"Bars right then left", Bars{{Bar::kEndThenStart, Bar::kNone}}},
    /*  64 */ {"Bars from both sides", Bars{{Bar::kFromBothEdges, Bar::kNone, kOnePass, kNoSnap}}},
    /*  65 */ {"Uneven shred from right", Shreds{Shred::kFromEnd, Shred::kNone}},
    /*  66 */ {"Uneven shred from left", Shreds{Shred::kFromStart, Shred::kNone}},
    /*  67 */ {"Uneven shred out from middle (horiz)", Shreds{Shred::kOutFromMiddle, Shred::kNone}},
    /*  68 */ {"Uneven shred in to middle (horiz)", Shreds{Shred::kInFromEdges, Shred::kNone}},
    /*  69 */ {"Curved Reveal from top", Curved{kAcross, kFromStart, kHeightCircle}},
    /*  70 */ {"Curved Reveal from bottom", Curved{kAcross, kFromEnd, kHeightCircle}},
    /*  71 */ {"Bars from bottom", Bars{{Bar::kNone, Bar::kFromEnd}}},
    /*  72 */ {"Bars from top", Bars{{Bar::kNone, Bar::kFromStart}}},
    /*  73 */ {"Bars top then bottom", Bars{{Bar::kNone, Bar::kStartThenEnd}}},
    /*  74 */ {"Bars bottom then top", Bars{{Bar::kNone, Bar::kEndThenStart}}},
    /*  75 */ {"Bars from top and bottom",
              Bars{{Bar::kNone, Bar::kFromBothEdges, kOnePass, kNoSnap}}},
    /*  76 */ {"Unven shred from bottom", Shreds{Shred::kNone, Shred::kFromEnd}},
    /*  77 */ {"Uneven shred from top", Shreds{Shred::kNone, Shred::kFromStart}},
    /*  78 */ {"Uneven shred from horizon", Shreds{Shred::kNone, Shred::kOutFromMiddle}},
    /*  79 */ {"Uneven shred in to horizon", Shreds{Shred::kNone, Shred::kInFromEdges}},
    /*  80 */ {"Curved reveal from top left", Curved{kFromStart, kFromStart, kViewEllipse}},
    /*  81 */ {"Curved reveal from top right", Curved{kFromEnd, kFromStart, kViewEllipse}},
    /*  82 */ {"Curved reveal from bottom left", Curved{kFromStart, kFromEnd, kViewEllipse}},
    /*  83 */ {"Curved reveal from bottom right", Curved{kFromEnd, kFromEnd, kHeightCircle}},
    /*  84 */ {"Circular reveal from centre", Circular{kOutFromCentre}},
    /*  85 */ {"Circular reveal to centre", Circular{kInToCentre}},
    /*  86 */ {"Criss Cross reveal from bottom right", Bars{{Bar::kFromEnd, Bar::kFromEnd}}},
    /*  87 */ {"Criss Cross reveal from top right", Bars{{Bar::kFromEnd, Bar::kFromStart}}},
    /*  88 */ {"Criss Cross reveal from bottom left", Bars{{Bar::kFromStart, Bar::kFromEnd}}},
    /*  89 */ {"Criss Cross reveal from top left", Bars{{Bar::kFromStart, Bar::kFromStart}}},
    /*  90 */ {"Criss Cross reveal bounce from top left",
              Bars{{Bar::kStartThenEnd, Bar::kStartThenEnd}}},
    /*  91 */ {"Criss Cross reveal bounce from bottom left",
              Bars{{Bar::kStartThenEnd, Bar::kEndThenStart}}},
    /*  92 */ {"Criss Cross reveal bounce from top right",
              Bars{{Bar::kEndThenStart, Bar::kStartThenEnd}}},
    /*  93 */ {"Criss Cross reveal bounce from bottom right",
              Bars{{Bar::kEndThenStart, Bar::kEndThenStart}}},
    /*  94 */ {"Criss Cross reveal from right top and bottom",
              Bars{{Bar::kFromEnd, Bar::kFromBothEdges, kOnePass}}},
    /*  95 */ {"Criss Cross reveal from left top and bottom",
              Bars{{Bar::kFromStart, Bar::kFromBothEdges, kOnePass}}},
    /*  96 */ {"Criss Cross reveal from left right and bottom",
              Bars{{Bar::kFromBothEdges, Bar::kFromEnd, kOnePass}}},
    /*  97 */ {"Criss Cross reveal from left right and top",
              Bars{{Bar::kFromBothEdges, Bar::kFromStart, kOnePass}}},
    /*  98 */ {"Criss Cross reveal from top left right and bottom",
              Bars{{Bar::kFromBothEdges, Bar::kFromBothEdges, kOnePass, kNoSnap}}},
    /*  99 */ {"Criss Cross reveal from bottom left top right",
              Bars{{Bar::kFromEnd, Bar::kFromEnd}, BarLattice{Bar::kFromStart, Bar::kFromStart}}},
    /* 100 */ {"Uneven shred from bottom and right", Shreds{Shred::kFromEnd, Shred::kFromEnd}},
    /* 101 */ {"Uneven shred from top and right", Shreds{Shred::kFromEnd, Shred::kFromStart}},
    /* 102 */ {"Uneven shred from bottom and left", Shreds{Shred::kFromStart, Shred::kFromEnd}},
    /* 103 */ {"Uneven shred from top and left", Shreds{Shred::kFromStart, Shred::kFromStart}},
    /* 104 */ {"Uneven shred from horiz and right", Shreds{Shred::kFromEnd, Shred::kOutFromMiddle}},
    /* 105 */ {"Uneven shred from horiz and left",
              Shreds{Shred::kFromStart, Shred::kOutFromMiddle}},
    /* 106 */ {"Uneven shred from bottom and vert middle",
              Shreds{Shred::kOutFromMiddle, Shred::kFromEnd}},
    /* 107 */ {"Uneven shred from top and vert middle",
              Shreds{Shred::kOutFromMiddle, Shred::kFromStart}},
    /* 108 */ {"Uneven shred from centre", Shreds{Shred::kOutFromMiddle, Shred::kOutFromMiddle}},
    /* 109 */ {"Uneven shred to centre", Shreds{Shred::kInFromEdges, Shred::kInFromEdges}},
    /* 110 */ {"Reveal diagonal from top left", DiagonalReveal{kTopLeft}},
    /* 111 */ {"Reveal diagonal from top right", DiagonalReveal{kTopRight}},
    /* 112 */ {"Reveal diagonal from bottom left", DiagonalReveal{kBottomLeft}},
    /* 113 */ {"Reveal diagonal from bottom right", DiagonalReveal{kBottomRight}},
    /* 114 */ {"Diagonal sweep from top left bottom right anticlockwise",
              DiagonalSweep{kAnticlockwise}},
    /* 115 */ {"Diagonal sweep from top left bottom right clockwise", DiagonalSweep{kClockwise}},
    /* 116 */ {"Starburst clockwise from center", Starburst{}},
    /* 117 */ {"Triangular shred to right", TriangularShred{}},
    /* 118 */ {"Fade", Fade{}},
    /* 119 */ {"Pivot from top left", Pivot{kTopLeft}},
    /* 120 */ {"Pivot from bottom left", Pivot{kBottomLeft}},
    /* 121 */ {"Pivot from top right", Pivot{kTopRight}},
    /* 122 */ {"Pivot from bottom right", Pivot{kBottomRight}},
    /* 123 */ {"Speckle appear from right", Speckle{Speck::kFromEnd, Speck::kNone}},
    /* 124 */ {"Speckle appear from left", Speckle{Speck::kFromStart, Speck::kNone}},
    /* 125 */ {"Speckle appear from bottom", Speckle{Speck::kNone, Speck::kFromEnd}},
    /* 126 */ {"Speckle appear from top", Speckle{Speck::kNone, Speck::kFromStart}},
    /* 127 */ {"Random squares appear", RandomSquares{}},
};

// Compares a std::string with a NUL-terminated name, letter by letter, ignoring case under the
// current C locale.
bool EqualIgnoringCase(const std::string& a, const char* b) {
  // The index is declared outside the loop because the final test needs to know where the walk
  // stopped.
  size_t i = 0;
  // The walk stops at the end of whichever text is shorter, so neither text is read past its end.
  for (; i < a.size() && b[i] != '\0'; ++i) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and plain char may be signed.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  // Both texts must end at the same index. For "fade" against "Fader", the loop stops at i = 4
  // with every letter equal, but b[4] is 'r', so the result is false and a prefix never counts as
  // a match.
  return i == a.size() && b[i] == '\0';
}

}  // namespace

// The caller must pass a style from 0 to kStyleCount - 1, because this indexes the table directly
// and, unlike StyleNameOf, has no range check.
const StyleRow& StyleRowOf(int style) { return kStyles[style]; }

// Returns a reference that stays valid for the whole program, so callers may keep it without
// copying.
const std::string& StyleNameOf(int style) {
  // Out-of-range numbers, including negative ones, get this one static empty string instead of a
  // reference into the names.
  static const std::string empty;
  // The std::string copies of all kStyleCount names are built once, on the first call; C++ makes
  // the initialisation of a function-local static happen only once even when several threads call
  // at the same time.
  static const auto names = [] {
    std::vector<std::string> v;
    // Rows are appended in table order, so names[i] is always the name of style i.
    for (const StyleRow& row : kStyles) v.emplace_back(row.name);
    return v;
  }();
  // This check comes before indexing, so names is only read within 0..kStyleCount - 1.
  if (style < 0 || style >= kStyleCount) return empty;
  return names[style];
}

// Matching ignores case but not spaces or punctuation, so the stored texts must be given exactly
// as they are, including "(horiz)" and " / ".
int StyleByName(const std::string& name) {
  // The search runs upward and stops at the first match, so a repeated text always resolves to the
  // lower number. "Expand from bottom" gives 18 and "Expand in from top" gives 25, which means 33
  // and 34 cannot be reached by name.
  for (int i = 0; i < kStyleCount; ++i)
    if (EqualIgnoringCase(name, kStyles[i].name)) return i;
  // -1 means no row matched. SetStyleName takes it as the cue to leave the style unchanged.
  return -1;
}

// Each family type has the one drawing function of its kind.
RectanglePlan PiecesOf(const StyleRow& row, const FrameExtents& e) {
  // std::visit runs the lambda for the family type the row holds. The if constexpr picks the
  // branch while compiling, so Pieces is only instantiated for families whose KindOf is
  // kRectangle.
  return std::visit(
      [&](const auto& f) {
        // Families of any other kind give a default-constructed RectanglePlan rather than an
        // error, so a caller can call this for every row.
        if constexpr (KindOf<std::decay_t<decltype(f)>>() == StyleKind::kRectangle)
          return Pieces(f, e);
        else
          return RectanglePlan{};
      },
      row.family);
}

// Produces a clipping region only for region-kind families, and std::nullopt for every other
// family, so the result also tells the caller whether the style draws by region.
std::optional<Region> RegionOf(const StyleRow& row, const FrameExtents& e) {
  // The lambda's return type is spelled out so that both branches, Clip's result and std::nullopt,
  // convert to the same std::optional<Region> that std::visit needs from each instantiation.
  return std::visit(
      [&](const auto& f) -> std::optional<Region> {
        // As in PiecesOf, the kind test is made while compiling, so Clip is only required to exist
        // for region families.
        if constexpr (KindOf<std::decay_t<decltype(f)>>() == StyleKind::kRegion)
          return Clip(f, e);
        else
          return std::nullopt;
      },
      row.family);
}

// Only pixel-kind families draw here, straight into screen from newImage and oldImage. For any
// other family the call does nothing and leaves screen untouched.
void DrawPixelsOf(const StyleRow& row, const FrameExtents& e, Bitmap& screen,
                  const Bitmap& newImage, const Bitmap* oldImage) {
  // The oldImage pointer is passed on to DrawPixels as it is given, and this function never
  // dereferences it.
  std::visit(
      [&](const auto& f) {
        // There is no else branch: families of other kinds produce their frames through PiecesOf
        // or RegionOf instead.
        if constexpr (KindOf<std::decay_t<decltype(f)>>() == StyleKind::kPixel)
          DrawPixels(f, e, screen, newImage, oldImage);
      },
      row.family);
}

}  // namespace ls
