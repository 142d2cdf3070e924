#pragma once
// The changed part of a window as a few rectangles rather than one bounding
// box: a frame whose pieces lie at opposite edges then sends only those
// pieces to the screen. Rectangles that touch or overlap are merged when the
// merged one costs no more pixels than the two; past kMaxRects the pair whose
// merge adds the fewest pixels becomes one.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "platform/graphics/Geometry.h"

namespace ls {

class DirtyArea {
 public:
  static constexpr size_t kMaxRects = 8;

  DirtyArea() = default;
  explicit DirtyArea(const Rect& r) { Add(r); }

  // Adds a rectangle; an empty one changes nothing.
  void Add(const Rect& r);
  void Clear() { count_ = 0; }
  bool IsEmpty() const { return count_ == 0; }
  std::span<const Rect> Rects() const { return {rects_.data(), count_}; }
  // The smallest rectangle holding every part (empty when nothing is dirty).
  Rect Bounds() const;
  // The same area limited to `clip`.
  DirtyArea Clipped(const Rect& clip) const;

 private:
  void RemoveAt(size_t i);

  std::array<Rect, kMaxRects> rects_{};
  size_t count_ = 0;
};

namespace dirty_area_detail {

inline int64_t Area(const Rect& r) { return r.IsEmpty() ? 0 : int64_t{r.Width()} * r.Height(); }

inline Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

inline bool Contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Pixels a merge would send that neither rectangle holds (overlap counted
// once, so touching strips of one band cost nothing).
inline int64_t MergeWaste(const Rect& a, const Rect& b) {
  return Area(Union(a, b)) - Area(a) - Area(b) + Area(a.Intersect(b));
}

}  // namespace dirty_area_detail

inline void DirtyArea::RemoveAt(size_t i) {
  rects_[i] = rects_[count_ - 1];
  --count_;
}

inline void DirtyArea::Add(const Rect& added) {
  if (added.IsEmpty()) return;
  Rect r = added;
  // Merging may make a rectangle that now covers or cheaply joins others:
  // repeat until the new one stands alone.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < count_; ++i) {
      if (dirty_area_detail::Contains(rects_[i], r)) return;
      if (dirty_area_detail::Contains(r, rects_[i]) ||
          dirty_area_detail::MergeWaste(rects_[i], r) <= 0) {
        r = dirty_area_detail::Union(r, rects_[i]);
        RemoveAt(i);
        merged = true;
        break;
      }
    }
  }
  if (count_ == kMaxRects) {
    // Full: the cheapest of all merges, the new rectangle's included.
    size_t bestI = 0, bestJ = 0;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < count_; ++i) {
      for (size_t j = i + 1; j <= count_; ++j) {
        const Rect& other = j == count_ ? r : rects_[j];
        const int64_t waste = dirty_area_detail::MergeWaste(rects_[i], other);
        if (waste < best) {
          best = waste;
          bestI = i;
          bestJ = j;
        }
      }
    }
    const Rect joined =
        dirty_area_detail::Union(rects_[bestI], bestJ == count_ ? r : rects_[bestJ]);
    if (bestJ == count_) {
      RemoveAt(bestI);
    } else {
      rects_[bestI] = r;  // r takes the freed place; the pair is added again
      RemoveAt(bestJ);
    }
    Add(joined);
    return;
  }
  rects_[count_++] = r;
}

inline Rect DirtyArea::Bounds() const {
  if (count_ == 0) return {};
  Rect b = rects_[0];
  for (size_t i = 1; i < count_; ++i) b = dirty_area_detail::Union(b, rects_[i]);
  return b;
}

inline DirtyArea DirtyArea::Clipped(const Rect& clip) const {
  DirtyArea out;
  for (const Rect& r : Rects()) out.Add(r.Intersect(clip));
  return out;
}

}  // namespace ls
