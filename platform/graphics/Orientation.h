#pragma once
// How a camera stored a picture: the EXIF Orientation of a JPEG (1 to 8, as
// TIFF numbers them), and the turn or mirror that shows it upright.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/Bitmap.h"

namespace ls {

// The Orientation tag of the EXIF block of JPEG `data`: 1 to 8; nothing when
// the file has no EXIF block, no such tag, or a damaged block (the picture
// then shows as stored).
std::optional<int> JpegExifOrientation(std::span<const uint8_t> data);

// Sets the Orientation tag of the EXIF block of JPEG `data` to `orientation`
// (1 to 8) in place; false, the data untouched, when there is no readable tag.
bool SetJpegExifOrientation(std::span<uint8_t> data, int orientation);

// Whether showing orientation `o` upright swaps width and height (5 to 8).
constexpr bool OrientationTransposes(int o) { return o >= 5 && o <= 8; }

// The stored picture turned or mirrored so that it shows upright; 1 (or any
// value outside 2..8) gives it back as it is.
Bitmap Upright(const Bitmap& stored, int orientation);

}  // namespace ls
