#pragma once
// Picture files encoded by the system's libraries (Linux): JPEG through
// libjpeg's compressor, ICO and PNG through gdk-pixbuf.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "tests/support/Bytes.h"

namespace ls::test {

enum class JpegKind { kBaseline, kProgressive, kGrey, kCmykAdobe };

// Encodes the bitmap (4:4:4, so that colour edges stay sharp).
Bytes EncodeJpeg(const Bitmap& picture, int quality = 95, JpegKind kind = JpegKind::kBaseline);
// A JPEG of one colour (0xRRGGBB).
Bytes SolidJpeg(int width, int height, uint32_t rgb);
// A large grey JPEG made row by row, for pictures too big to hold as a Bitmap;
// `grey(x, y)` gives each sample.
Bytes EncodeGreyJpeg(int width, int height, const std::function<uint8_t(int, int)>& grey);

// RGBA pixels, 0xAARRGGBB, row-major, saved by gdk-pixbuf.
Bytes EncodeWithPixbuf(int width, int height, const std::vector<uint32_t>& argb, const char* type);

}  // namespace ls::test
