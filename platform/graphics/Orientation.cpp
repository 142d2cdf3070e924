#include "platform/graphics/Orientation.h"

#include <algorithm>

namespace ls {
namespace {

// The bytes of a TIFF structure in the file's byte order, bounds kept.
struct Tiff {
  std::span<const uint8_t> d;
  bool big = false;
  std::optional<uint32_t> U16(size_t at) const {
    if (at + 2 > d.size()) return std::nullopt;
    return big ? uint32_t(d[at]) << 8 | d[at + 1] : uint32_t(d[at + 1]) << 8 | d[at];
  }
  std::optional<uint32_t> U32(size_t at) const {
    if (at + 4 > d.size()) return std::nullopt;
    return big ? uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3]
               : uint32_t(d[at + 3]) << 24 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 1]) << 8 | d[at];
  }
};

// Where the Orientation value lies in a TIFF structure: the offset of its two
// bytes from the structure's start, and the byte order.
struct OrientationField {
  size_t at = 0;
  bool big = false;
};

std::optional<OrientationField> OrientationInTiff(std::span<const uint8_t> tiff) {
  if (tiff.size() < 8) return std::nullopt;
  Tiff t{tiff};
  if (tiff[0] == 'M' && tiff[1] == 'M') t.big = true;
  else if (!(tiff[0] == 'I' && tiff[1] == 'I')) return std::nullopt;
  if (t.U16(2) != 42u) return std::nullopt;
  const std::optional<uint32_t> ifd = t.U32(4);
  if (!ifd || *ifd < 8) return std::nullopt;
  const std::optional<uint32_t> count = t.U16(*ifd);
  if (!count) return std::nullopt;
  for (uint32_t i = 0; i < *count; ++i) {
    const size_t entry = *ifd + 2 + static_cast<size_t>(i) * 12;
    const std::optional<uint32_t> tag = t.U16(entry);
    if (!tag) return std::nullopt;
    if (*tag != 0x0112) continue;
    // A SHORT (type 3), one of it, its value in the entry's first two bytes.
    if (t.U16(entry + 2) != 3u || t.U32(entry + 4) != 1u) return std::nullopt;
    const std::optional<uint32_t> value = t.U16(entry + 8);
    if (!value || *value < 1 || *value > 8) return std::nullopt;
    return OrientationField{entry + 8, t.big};
  }
  return std::nullopt;
}

// The Orientation value of the EXIF block of JPEG `data`, as an offset into
// the data.
std::optional<OrientationField> FindJpegOrientation(std::span<const uint8_t> data) {
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  // The markers before the picture data; EXIF is an APP1 among them.
  while (at + 4 <= data.size()) {
    if (data[at] != 0xFF) return std::nullopt;
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // picture data or end: no EXIF
    const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
    if (length < 2 || at + 2 + length > data.size()) return std::nullopt;
    const std::span<const uint8_t> body = data.subspan(at + 4, length - 2);
    static constexpr uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    if (marker == 0xE1 && body.size() >= 6 && std::equal(body.begin(), body.begin() + 6, kExif)) {
      std::optional<OrientationField> field = OrientationInTiff(body.subspan(6));
      if (field) field->at += at + 4 + 6;
      return field;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> JpegExifOrientation(std::span<const uint8_t> data) {
  const std::optional<OrientationField> field = FindJpegOrientation(data);
  if (!field) return std::nullopt;
  const uint8_t* v = data.data() + field->at;
  return field->big ? v[1] : v[0];  // 1 to 8: the high byte is 0
}

bool SetJpegExifOrientation(std::span<uint8_t> data, int orientation) {
  const std::optional<OrientationField> field = FindJpegOrientation(data);
  if (!field || orientation < 1 || orientation > 8) return false;
  uint8_t* v = data.data() + field->at;
  v[field->big ? 0 : 1] = 0;
  v[field->big ? 1 : 0] = static_cast<uint8_t>(orientation);
  return true;
}

Bitmap Upright(const Bitmap& stored, int o) {
  if (o < 2 || o > 8 || stored.IsEmpty()) return stored;
  const int w = stored.Width(), h = stored.Height();
  const bool swap = OrientationTransposes(o);
  Bitmap out(swap ? h : w, swap ? w : h);
  for (int y = 0; y < out.Height(); ++y) {
    Pixel* row = out.Row(y);
    for (int x = 0; x < out.Width(); ++x) {
      int sx = x, sy = y;
      switch (o) {
        case 2: sx = w - 1 - x; break;                   // mirrored left to right
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;   // upside down
        case 4: sy = h - 1 - y; break;                   // mirrored top to bottom
        case 5: sx = y; sy = x; break;                   // transposed
        case 6: sx = y; sy = h - 1 - x; break;           // turned a quarter to the left
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;   // transversed
        case 8: sx = w - 1 - y; sy = x; break;           // turned a quarter to the right
      }
      row[x] = stored.Row(sy)[sx];
    }
  }
  return out;
}

}  // namespace ls
