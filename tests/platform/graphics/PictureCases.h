#pragma once
// The picture contract's tables: what each system's decoders give for the
// same bytes (PictureTest.cpp), and the rows a system adds of its own
// (linux/, win32/). Every file here is written byte by byte by the test kit,
// so the same rows run on every system.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics/Picture.h"
#include "tests/support/Jpeg.h"
#include "tests/support/Pictures.h"

namespace ls::test {

constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kGreen = 0x00FF00;
constexpr Pixel kBlue = 0x0000FF;
constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kBlack = 0x000000;

// The largest difference of one colour channel.
inline int ChannelDistance(Pixel a, Pixel b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) {
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
  }
  return worst;
}

inline bool AllXBytesZero(const Bitmap& b) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.At(x, y) >> 24) return false;
    }
  }
  return true;
}

struct Probe {
  int x;
  int y;
  Pixel colour;
};

inline std::vector<Probe> QuadrantProbes(int w, int h) {
  return {{w / 4, h / 4, kRed}, {3 * w / 4, h / 4, kGreen}, {w / 4, 3 * h / 4, kBlue},
          {3 * w / 4, 3 * h / 4, kWhite}};
}

inline Bytes Cut(Bytes b, size_t keep) {
  b.resize(std::min(keep, b.size()));
  return b;
}

// 4 x 2 GIF: index 3 is transparent.
inline Bytes FourColourGif() {
  return EncodeGif(4, 2, {kRed, kGreen, kBlue, 0x123456}, {0, 1, 2, 3, 3, 2, 1, 0}, 3);
}

// 16 x 16 icon: left half opaque blue, right half fully transparent red, one
// half-transparent white pixel at (0, 15).
inline Bytes HalfTransparentIcon() {
  std::vector<uint32_t> argb(256);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) argb[y * 16 + x] = x < 8 ? 0xFF0000FFu : 0x00FF0000u;
  }
  argb[15 * 16 + 0] = 0x80FFFFFFu;
  return EncodeIcon({{16, 16, argb}});
}

// A JPEG of 64 x 64 noise: its entropy-coded data spans many bytes.
Bytes NoisyJpeg();

// A picture decoded from memory: its size, colours at the probes (within a
// tolerance per channel) and X bytes; the same bytes read from a file give
// the same picture.
struct DecodeCase {
  const char* name;
  std::function<Bytes()> make;
  std::string extension;
  int width;
  int height;
  std::vector<Probe> probes;
  int tolerance = 0;
  PictureLoadOptions options = {};
};

// Data every decoder must refuse as undecodable.
struct RefuseCase {
  const char* name;
  std::function<Bytes()> make;
  std::string extension;
  PictureDecoders decoders = PictureDecoders::kGeneral;
};

inline void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
inline void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name; }

class PictureDecode : public testing::TestWithParam<DecodeCase> {};
class PictureRefuse : public testing::TestWithParam<RefuseCase> {};

}  // namespace ls::test
