#include "tests/support/Exif.h"

#include <algorithm>

namespace ls::test {

Bytes ExifSegment(uint16_t orientation, ByteOrder order) {
  const bool intel = order == ByteOrder::kIntel;
  auto put16 = [&](Bytes& b, uint32_t v) { intel ? PutLe16(b, v) : PutBe16(b, v); };
  auto put32 = [&](Bytes& b, uint32_t v) { intel ? PutLe32(b, v) : PutBe32(b, v); };
  Bytes tiff = intel ? Bytes{'I', 'I'} : Bytes{'M', 'M'};
  put16(tiff, 42);
  put32(tiff, 8);  // IFD0 right after the header
  put16(tiff, 1);  // one entry
  put16(tiff, 0x0112);
  put16(tiff, 3);  // SHORT
  put32(tiff, 1);  // one value
  // A SHORT value sits in the first two bytes of the four-byte value field.
  put16(tiff, orientation);
  put16(tiff, 0);
  put32(tiff, 0);  // no next IFD

  Bytes segment = {0xFF, 0xE1};
  PutBe16(segment, static_cast<uint32_t>(2 + 6 + tiff.size()));
  segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  return segment;
}

Bytes WithSegment(const Bytes& jpeg, const Bytes& segment) {
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<long>(std::min<size_t>(2, jpeg.size())));
  out.insert(out.end(), segment.begin(), segment.end());
  if (jpeg.size() > 2) out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

}  // namespace ls::test
