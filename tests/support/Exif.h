#pragma once
// EXIF blocks as cameras write them into JPEG files: an APP1 segment
// "Exif\0\0", a TIFF header in either byte order and IFD0 holding the
// Orientation tag (0x0112), which says how the stored picture is turned.

#include <cstdint>

#include "tests/support/Bytes.h"

namespace ls::test {

enum class ByteOrder {
  kIntel,     // "II", little-endian
  kMotorola,  // "MM", big-endian
};

// The whole APP1 segment, marker FF E1 and length included. Orientation is
// 1 to 8 as cameras write it; other values are written as given.
Bytes ExifSegment(uint16_t orientation, ByteOrder order);
// A JPEG with `segment` inserted right after its start-of-image marker.
Bytes WithSegment(const Bytes& jpeg, const Bytes& segment);

}  // namespace ls::test
