#pragma once
// Picture files the tests write byte by byte, the same on every system:
// Windows bitmaps, GIF, icons, placeable metafiles, PNG (JPEG: Jpeg.h); and a reader of 24-bit bitmaps
// that is independent of the program's decoders.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "tests/support/Bytes.h"

namespace ls::test {

// An uncompressed 24-bit Windows bitmap, rows bottom-up unless topDown.
Bytes EncodeBmp24(const Bitmap& picture, bool topDown = false);
// The same with each pixel (0x00RRGGBB) given by pixel(x, y).
Bytes EncodeBmp24(int width, int height, const std::function<uint32_t(int, int)>& pixel,
                  bool topDown = false);
// A 24-bit bitmap of one colour (0xRRGGBB).
Bytes SolidBmp(int width, int height, uint32_t rgb);
// An 8-bit palette bitmap: `indices` row-major, top row first.
Bytes EncodeBmp8(int width, int height, const std::vector<Pixel>& palette,
                 const std::vector<uint8_t>& indices);
// A bitmap header declaring width x height at 24 bits, followed by only
// `dataBytes` of pixel data; its image size field says `declaredImageSize`.
Bytes BmpHeaderOnly(int width, int height, size_t dataBytes, uint32_t declaredImageSize = 0);

// Where a GIF's one frame lies on its logical screen.
struct GifFrame {
  int left = 0;
  int top = 0;
  int screenWidth = 0;  // 0: the frame's size
  int screenHeight = 0;
};
// A GIF89a with a global palette (at most 256 colours), an optional
// transparent index (-1 for none) and one frame of `indices`, row-major.
// Its LZW data holds literal codes only, with a clear code before the table
// would widen them: valid for any decoder.
Bytes EncodeGif(int width, int height, const std::vector<Pixel>& palette,
                const std::vector<uint8_t>& indices, int transparentIndex = -1,
                GifFrame place = {});
// A GIF of a four-colour palette whose image data are the given LZW codes
// (3 bits each: clear is 4, end of data 5), for data no encoder writes.
Bytes GifWithCodes(int width, int height, const std::vector<unsigned>& codes);

// A placeable metafile of width x height units at `unitsPerInch`: its left
// half filled with `left`, its right half with `right` (0x00RRGGBB).
Bytes EncodeWmf(int width, int height, int unitsPerInch, Pixel left, Pixel right);

// An icon of 32-bit images, each given as width, height and its pixels
// (0xAARRGGBB, row-major, top row first), with an all-clear AND mask.
struct IconImage {
  int width;
  int height;
  std::vector<uint32_t> argb;
};
Bytes EncodeIcon(const std::vector<IconImage>& images);

// A PNG of 8-bit RGBA pixels (0xAARRGGBB, row-major), its image data in
// stored (uncompressed) deflate blocks.
Bytes EncodePng(int width, int height, const std::vector<uint32_t>& argb);

// A four-colour test card: quadrants red, green, blue, white.
Bitmap Quadrants(int width, int height);

// Pixels of an uncompressed 24-bit bottom-up bitmap as 0x00RRGGBB, top row
// first.
struct Pixels24 {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// Empty on anything but such a bitmap.
Pixels24 ParseBmp24(const uint8_t* data, size_t size);

}  // namespace ls::test
