#pragma once
// A picture in memory: 32-bit pixels, bytes B, G, R, X, top-down rows.
//
// The same memory layout as cairo RGB24, pixman x8r8g8b8 and SDL XRGB8888, so
// a Bitmap can be handed to any of them without conversion. Only B, G and R
// carry meaning; every operation gives on them what a 24-bit image would.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace ls {

// One pixel as a 32-bit value: 0x00RRGGBB (little-endian bytes B, G, R, X).
using Pixel = uint32_t;

// A colour of the settings files is 0x00BBGGRR (red in the low byte).
constexpr Pixel PixelFromColorRef(uint32_t c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr uint32_t ColorRefFromPixel(Pixel p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

class Bitmap {
 public:
  Bitmap() = default;
  // A width x height bitmap, every pixel 0 (black).
  Bitmap(int width, int height) { Resize(width, height); }
  // width x height pixels (rows packed) in memory provided elsewhere, such as
  // memory the display server reads directly; `keep` keeps it alive while
  // this bitmap uses it. Copies own their pixels; so does the bitmap once
  // its size changes.
  Bitmap(Pixel* pixels, int width, int height, std::shared_ptr<void> keep)
      : width_(width), height_(height), data_(pixels), keep_(std::move(keep)) {}
  Bitmap(const Bitmap& o)
      : width_(o.width_), height_(o.height_),
        pixels_(o.data_, o.data_ + static_cast<size_t>(o.width_) * static_cast<size_t>(o.height_)),
        data_(pixels_.data()) {}
  Bitmap(Bitmap&& o) noexcept
      : width_(std::exchange(o.width_, 0)), height_(std::exchange(o.height_, 0)),
        pixels_(std::move(o.pixels_)), data_(std::exchange(o.data_, nullptr)),
        keep_(std::move(o.keep_)) {}
  Bitmap& operator=(const Bitmap& o) {
    if (this != &o) *this = Bitmap(o);
    return *this;
  }
  Bitmap& operator=(Bitmap&& o) noexcept {
    if (this == &o) return *this;
    width_ = std::exchange(o.width_, 0);
    height_ = std::exchange(o.height_, 0);
    pixels_ = std::move(o.pixels_);
    data_ = std::exchange(o.data_, nullptr);
    keep_ = std::move(o.keep_);
    return *this;
  }
  // What keeps pixels provided elsewhere alive; null for a bitmap that owns
  // its pixels.
  const std::shared_ptr<void>& SharedStorage() const { return keep_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  Rect Bounds() const { return {0, 0, width_, height_}; }

  // Changes the size; the pixels are all 0 afterwards when the size changed,
  // untouched when it did not.
  void Resize(int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    data_ = pixels_.data();
    keep_.reset();
  }

  Pixel* Row(int y) { return data_ + static_cast<size_t>(y) * width_; }
  const Pixel* Row(int y) const { return data_ + static_cast<size_t>(y) * width_; }
  Pixel* Data() { return data_; }
  const Pixel* Data() const { return data_; }
  // Bytes from one row to the next.
  size_t StrideBytes() const { return static_cast<size_t>(width_) * sizeof(Pixel); }

  Pixel At(int x, int y) const { return Row(y)[x]; }
  void Set(int x, int y, Pixel p) { Row(y)[x] = p; }

  friend bool operator==(const Bitmap& a, const Bitmap& b) {
    const size_t n = static_cast<size_t>(a.width_) * static_cast<size_t>(a.height_);
    return a.width_ == b.width_ && a.height_ == b.height_ &&
           (n == 0 || std::equal(a.data_, a.data_ + n, b.data_));
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;  // empty while the pixels are provided elsewhere
  Pixel* data_ = nullptr;
  std::shared_ptr<void> keep_;
};

}  // namespace ls
