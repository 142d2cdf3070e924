// The parts of picture conversion that are the same on every system.

#include "platform/graphics/PictureConvert.h"

#include <cstring>
#include <unordered_set>

namespace ls {

namespace {

// True only when `data` holds at least `at + length` bytes and those bytes at offset `at` equal
// `magic`; the size test comes first so memcmp never reads past the end, and empty data matches
// nothing.
bool StartsWith(std::span<const uint8_t> data, const char* magic, size_t length, size_t at = 0) {
  return data.size() >= at + length && std::memcmp(data.data() + at, magic, length) == 0;
}

// Writes the low `bytes` bytes of v, least significant first, over bytes already present in `out`
// (it never grows the vector): v = 0x1234 with 2 bytes gives 0x34, 0x12.
void PutLittleEndian(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// The first test that matches wins. Empty or short data fails every test and gives kUnknown.
PictureFormat SniffPictureFormat(std::span<const uint8_t> data) {
  if (StartsWith(data, "\xFF\xD8\xFF", 3)) return PictureFormat::kJpeg;
  if (StartsWith(data, "GIF8", 4)) return PictureFormat::kGif;
  if (StartsWith(data, "BM", 2)) return PictureFormat::kBmp;
  // Icons (type 1) and cursors (type 2).
  if (StartsWith(data, "\x00\x00\x01\x00", 4) || StartsWith(data, "\x00\x00\x02\x00", 4))
    return PictureFormat::kIco;
  if (StartsWith(data, "\xD7\xCD\xC6\x9A", 4)) return PictureFormat::kWmf;
  if (StartsWith(data, "\x89PNG\r\n\x1A\n", 8)) return PictureFormat::kPng;
  // WebP needs both tags: RIFF at offset 0 and WEBP at offset 8, so at least 12 bytes.
  if (StartsWith(data, "RIFF", 4) && StartsWith(data, "WEBP", 4, 8)) return PictureFormat::kWebp;
  if (StartsWith(data, "II*\0", 4) || StartsWith(data, "MM\0*", 4)) return PictureFormat::kTiff;
  return PictureFormat::kUnknown;
}

// kUnknown, and any value not listed, falls through to the empty string.
const char* PictureFormatExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::kJpeg: return ".jpg";
    case PictureFormat::kGif: return ".gif";
    case PictureFormat::kBmp: return ".bmp";
    case PictureFormat::kIco: return ".ico";
    case PictureFormat::kWmf: return ".wmf";
    case PictureFormat::kPng: return ".png";
    case PictureFormat::kWebp: return ".webp";
    case PictureFormat::kTiff: return ".tif";
    case PictureFormat::kUnknown: break;
  }
  return "";
}

std::vector<uint8_t> EncodeBmp(const Bitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  // Each BMP row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to
  // 16.
  const size_t rowBytes = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  const size_t headers = 14 + 40;
  // The zero-filled vector leaves the row padding at 0, and every header field not written below
  // as well (compression 0 is uncompressed, no palette counts).
  std::vector<uint8_t> out(headers + rowBytes * static_cast<size_t>(h), 0);
  out[0] = 'B';
  out[1] = 'M';
  PutLittleEndian(out, 2, static_cast<uint32_t>(out.size()), 4);
  PutLittleEndian(out, 10, static_cast<uint32_t>(headers), 4);
  PutLittleEndian(out, 14, 40, 4);  // BITMAPINFOHEADER
  PutLittleEndian(out, 18, static_cast<uint32_t>(w), 4);
  PutLittleEndian(out, 22, static_cast<uint32_t>(h), 4);  // positive: bottom-up
  PutLittleEndian(out, 26, 1, 2);                        // planes
  PutLittleEndian(out, 28, 24, 2);                       // bits per pixel
  PutLittleEndian(out, 34, static_cast<uint32_t>(rowBytes * h), 4);
  PutLittleEndian(out, 38, 3780, 4);  // 96 dots per inch
  PutLittleEndian(out, 42, 3780, 4);
  for (int y = 0; y < h; ++y) {
    // Picture row 0 goes to the last stored row, because the positive height declares the file
    // bottom-up.
    uint8_t* d = out.data() + headers + rowBytes * static_cast<size_t>(h - 1 - y);
    const Pixel* s = picture.Row(y);
    for (int x = 0; x < w; ++x) {
      // The Pixel holds blue in its lowest byte, green next and red above that, which is the B, G,
      // R byte order BMP stores; the X byte is dropped.
      d[3 * x] = static_cast<uint8_t>(s[x]);
      d[3 * x + 1] = static_cast<uint8_t>(s[x] >> 8);
      d[3 * x + 2] = static_cast<uint8_t>(s[x] >> 16);
    }
  }
  return out;
}

// An empty picture gives 0.
int CountColours(const Bitmap& picture, int limit) {
  std::unordered_set<Pixel> seen;
  for (int y = 0; y < picture.Height(); ++y) {
    const Pixel* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      // Masking the X byte makes pixels that differ only there count as one colour.
      seen.insert(row[x] & 0x00FFFFFFu);
      // Scanning stops as soon as `limit` is passed, so a many-coloured picture is not read to its
      // end: with limit 0, the first pixel already returns 1.
      if (static_cast<int>(seen.size()) > limit) return limit + 1;
    }
  }
  return static_cast<int>(seen.size());
}

}  // namespace ls
