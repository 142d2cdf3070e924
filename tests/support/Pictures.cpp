/*
 * Writes picture files byte by byte from header fields, pixel callbacks and code lists: bitmaps,
 * GIF, placeable metafiles, icons and PNG, plus a reader of uncompressed 24-bit bitmaps. Private
 * helpers carry the shared parts: PutBmpHeaders for both bitmap writers and BmpHeaderOnly, GifOf
 * and PutLzw for both GIF writers, Crc32 and PutPngChunk for PNG. Multi-byte fields are
 * little-endian except in PNG. Nothing is compressed: GIF data hold literal codes only and PNG
 * uses stored deflate blocks.
 */
#include "tests/support/Pictures.h"

#include <algorithm>
#include <initializer_list>
#include <tuple>

namespace ls::test {

namespace {

// The file header and the 40-byte information header of a bitmap.
void PutBmpHeaders(Bytes& b, uint32_t fileSize, uint32_t offBits, int width, int height,
                   unsigned bitsPerPixel, uint32_t imageSize, uint32_t coloursUsed) {
  // The 14-byte file header: signature, total size, reserved zero and the offset of the pixel
  // data; the information header follows.
  b.push_back('B');
  b.push_back('M');
  PutLe32(b, fileSize);
  PutLe32(b, 0);
  PutLe32(b, offBits);
  PutLe32(b, 40);
  PutLe32(b, static_cast<uint32_t>(width));
  PutLe32(b, static_cast<uint32_t>(height));
  PutLe16(b, 1);
  PutLe16(b, bitsPerPixel);
  // Compression 0 means uncompressed rows; for 24-bit pictures the colour count is 0 and no
  // palette follows.
  PutLe32(b, 0);
  PutLe32(b, imageSize);
  PutLe32(b, 3780);
  PutLe32(b, 3780);
  PutLe32(b, coloursUsed);
  PutLe32(b, 0);
}

// Codes of `bits` bits each, packed from the low bit up, in GIF sub-blocks
// after the minimum code size, ending with the empty block.
void PutLzw(Bytes& b, int minCodeSize, const std::vector<unsigned>& codes) {
  // Every code has the same width, minCodeSize + 1 bits; callers keep the table from growing, and
  // each code must stay below 1 << bits.
  const int bits = minCodeSize + 1;
  Bytes packed;
  uint32_t acc = 0;
  int have = 0;
  for (unsigned code : codes) {
    // Codes are packed least significant bit first: with 3-bit codes 4 then 1, acc holds 12 after
    // six bits, no byte is full, and 12 is written as the last byte.
    acc |= code << have;
    for (have += bits; have >= 8; have -= 8, acc >>= 8) packed.push_back(static_cast<uint8_t>(acc));
  }
  if (have > 0) packed.push_back(static_cast<uint8_t>(acc));
  b.push_back(static_cast<uint8_t>(minCodeSize));
  // Sub-blocks hold at most 255 bytes, each preceded by its length: 600 packed bytes become blocks
  // of 255, 255 and 90.
  for (size_t at = 0; at < packed.size(); at += 255) {
    const size_t n = std::min<size_t>(255, packed.size() - at);
    b.push_back(static_cast<uint8_t>(n));
    b.insert(b.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + n));
  }
  b.push_back(0);
}

Bytes GifOf(int width, int height, const std::vector<Pixel>& palette, int transparentIndex,
            GifFrame place, const std::function<void(Bytes&, int)>& imageData) {
  // sizeBits is the smallest count, at least 1, with 1 << sizeBits covering the palette: 4 colours
  // give 2, 5 give 3. The table is padded with black up to that size.
  int sizeBits = 1;
  while ((1u << sizeBits) < palette.size()) ++sizeBits;
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  PutLe16(b, static_cast<unsigned>(place.screenWidth ? place.screenWidth : width));
  PutLe16(b, static_cast<unsigned>(place.screenHeight ? place.screenHeight : height));
  // The flags mark a global colour table of 1 << sizeBits entries; background index and aspect
  // ratio are zero.
  b.insert(b.end(), {static_cast<uint8_t>(0xF0 | (sizeBits - 1)), 0, 0});
  for (size_t i = 0; i < (1u << sizeBits); ++i) {
    const Pixel p = i < palette.size() ? palette[i] : 0;
    b.insert(b.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                       static_cast<uint8_t>(p)});
  }
  if (transparentIndex >= 0) {
    // Graphic control extension whose flag 1 marks transparentIndex as transparent, with zero
    // delay.
    b.insert(b.end(), {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00,
                       static_cast<uint8_t>(transparentIndex), 0x00});
  }
  b.push_back(0x2C);
  PutLe16(b, static_cast<unsigned>(place.left));
  PutLe16(b, static_cast<unsigned>(place.top));
  PutLe16(b, static_cast<unsigned>(width));
  PutLe16(b, static_cast<unsigned>(height));
  // Descriptor flags 0: no local colour table, not interlaced.
  b.push_back(0);
  // GIF needs a minimum code size of at least 2, so a two-colour palette (sizeBits 1) still gets
  // 3-bit codes.
  imageData(b, std::max(2, sizeBits));
  b.push_back(0x3B);
  return b;
}

}  // namespace

Bytes EncodeBmp24(int width, int height, const std::function<uint32_t(int, int)>& pixel,
                  bool topDown) {
  // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes of pixels in a 16-byte
  // row.
  const uint32_t rowBytes = static_cast<uint32_t>((width * 3 + 3) / 4 * 4);
  Bytes b;
  // A negative height marks the rows as stored top row first.
  PutBmpHeaders(b, 54 + rowBytes * height, 54, width, topDown ? -height : height, 24,
                rowBytes * height, 0);
  for (int i = 0; i < height; ++i) {
    const int y = topDown ? i : height - 1 - i;
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixel(x, y);
      // Stored blue, green, red: 0x00RRGGBB becomes BB GG RR.
      b.push_back(static_cast<uint8_t>(p));
      b.push_back(static_cast<uint8_t>(p >> 8));
      b.push_back(static_cast<uint8_t>(p >> 16));
    }
    b.resize(b.size() + rowBytes - static_cast<uint32_t>(width) * 3, 0);
  }
  return b;
}

Bytes EncodeBmp24(const Bitmap& picture, bool topDown) {
  return EncodeBmp24(picture.Width(), picture.Height(),
                     [&](int x, int y) { return static_cast<uint32_t>(picture.At(x, y)); }, topDown);
}

Bytes SolidBmp(int width, int height, uint32_t rgb) {
  return EncodeBmp24(width, height, [rgb](int, int) { return rgb; });
}

Bytes EncodeBmp8(int width, int height, const std::vector<Pixel>& palette,
                 const std::vector<uint8_t>& indices) {
  // Width 5 gives 8 bytes per row. The palette, four bytes per entry, sits between headers and
  // data, so offBits grows by 4 per colour.
  const uint32_t rowBytes = static_cast<uint32_t>((width + 3) / 4 * 4);
  const uint32_t offBits = 54 + 4 * static_cast<uint32_t>(palette.size());
  Bytes b;
  PutBmpHeaders(b, offBits + rowBytes * height, offBits, width, height, 8, rowBytes * height,
                static_cast<uint32_t>(palette.size()));
  for (Pixel p : palette) PutLe32(b, p & 0xFFFFFF);  // B, G, R, 0
  // Rows go out from the last index row up, as a bottom-up bitmap stores them.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) b.push_back(indices[static_cast<size_t>(y) * width + x]);
    b.resize(b.size() + rowBytes - static_cast<uint32_t>(width), 0);
  }
  return b;
}

Bytes BmpHeaderOnly(int width, int height, size_t dataBytes, uint32_t declaredImageSize) {
  Bytes b;
  // The file size counts only the bytes really present, so it can disagree with width, height and
  // declaredImageSize; every data byte is 0x80.
  PutBmpHeaders(b, static_cast<uint32_t>(54 + dataBytes), 54, width, height, 24, declaredImageSize, 0);
  b.resize(b.size() + dataBytes, 0x80);
  return b;
}

Bytes EncodeGif(int width, int height, const std::vector<Pixel>& palette,
                const std::vector<uint8_t>& indices, int transparentIndex, GifFrame place) {
  return GifOf(width, height, palette, transparentIndex, place, [&](Bytes& b, int minCodeSize) {
    // Codes below clear are literal palette indices, and clear + 1 ends the data.
    const unsigned clear = 1u << minCodeSize;
    // The decoder adds a table entry per code after the first; a clear code
    // before the table reaches the next width keeps the width fixed.
    const size_t perClear = (1u << (minCodeSize + 1)) - clear - 2;
    std::vector<unsigned> codes;
    // With minCodeSize 2, clear is 4 and perClear is 8 - 4 - 2 = 2, so indices 1 2 3 become codes
    // 4 1 2 4 3 5.
    for (size_t i = 0; i < indices.size(); ++i) {
      if (i % perClear == 0) codes.push_back(clear);
      codes.push_back(indices[i]);
    }
    codes.push_back(clear + 1);
    PutLzw(b, minCodeSize, codes);
  });
}

Bytes GifWithCodes(int width, int height, const std::vector<unsigned>& codes) {
  // Four colours give minimum code size 2; the codes are written as given, with no clear or end
  // code added.
  const std::vector<Pixel> palette = {0x2040a0, 0xe0c030, 0x109050, 0xffffff};
  return GifOf(width, height, palette, -1, {}, [&](Bytes& b, int minCodeSize) {
    PutLzw(b, minCodeSize, codes);
  });
}

Bytes EncodeWmf(int width, int height, int unitsPerInch, Pixel left, Pixel right) {
  Bytes records;
  auto record = [&](unsigned function, std::initializer_list<unsigned> words) {
    // The size counts 16-bit words including its own two and the function word, so a record with
    // two parameters is 5 words.
    PutLe32(records, static_cast<uint32_t>(3 + words.size()));
    PutLe16(records, function);
    for (unsigned w : words) PutLe16(records, w);
  };
  const auto w = static_cast<unsigned>(width);
  const auto h = static_cast<unsigned>(height);
  record(0x020B, {0, 0});           // window origin (y, x)
  record(0x020C, {h, w});           // window extent (y, x)
  record(0x02FA, {5, 0, 0, 0, 0});  // null pen, object 0
  record(0x012D, {0});
  // The pen was created as object 0, so the two brushes are selected as objects 1 and 2, the three
  // objects the header declares.
  unsigned object = 1;
  // The halves split at w / 2: for width 5 the left rectangle spans 0 to 2 and the right 2 to 5.
  for (const auto& [colour, x0, x1] : {std::tuple{left, 0u, w / 2}, std::tuple{right, w / 2, w}}) {
    const unsigned r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    record(0x02FC, {0, r | (g << 8), b, 0});  // solid brush (COLORREF R, G, B, 0)
    record(0x012D, {object++});
    record(0x041B, {h, x1, 0, x0});  // rectangle: bottom, right, top, left
  }
  record(0x0000, {});  // end
  // Counts the 9-word metafile header and all records, but not the placeable header written before
  // them.
  const uint32_t totalWords = static_cast<uint32_t>(9 + records.size() / 2);

  Bytes b;
  PutLe32(b, 0x9AC6CDD7u);
  PutLe16(b, 0);
  PutLe16(b, 0);
  PutLe16(b, 0);
  PutLe16(b, static_cast<unsigned>(width));
  PutLe16(b, static_cast<unsigned>(height));
  PutLe16(b, static_cast<unsigned>(unitsPerInch));
  PutLe32(b, 0);
  unsigned checksum = 0;
  // XOR of the first ten 16-bit words, the 20 bytes of placeable header written so far.
  for (size_t i = 0; i < 20; i += 2) checksum ^= b[i] | (b[i + 1] << 8);
  PutLe16(b, checksum);
  PutLe16(b, 1);       // in memory
  PutLe16(b, 9);       // header words
  PutLe16(b, 0x0300);  // version
  PutLe32(b, totalWords);
  PutLe16(b, 3);  // objects
  // The pen record is the largest: 5 parameters plus 3 words gives 8.
  PutLe32(b, 8);  // largest record, in words
  PutLe16(b, 0);
  b.insert(b.end(), records.begin(), records.end());
  return b;
}

Bytes EncodeIcon(const std::vector<IconImage>& images) {
  Bytes directory;
  Bytes data;
  // Directory header: reserved 0, type 1 and the image count.
  PutLe16(directory, 0);
  PutLe16(directory, 1);
  PutLe16(directory, static_cast<unsigned>(images.size()));
  // Image data start after the 6-byte header and 16 bytes per directory entry: with two images, at
  // 38.
  size_t offset = 6 + 16 * images.size();
  for (const IconImage& icon : images) {
    const int w = icon.width, h = icon.height;
    Bytes image;
    PutLe32(image, 40);
    PutLe32(image, static_cast<uint32_t>(w));
    // The height is doubled because the image holds the colour rows followed by the mask rows.
    PutLe32(image, static_cast<uint32_t>(2 * h));  // colours and mask
    PutLe16(image, 1);
    PutLe16(image, 32);
    // Compression, image size, both resolutions and both colour counts are left zero.
    for (int i = 0; i < 6; ++i) PutLe32(image, 0);
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; ++x) PutLe32(image, icon.argb[static_cast<size_t>(y) * w + x]);
    }
    // One mask bit per pixel, rows padded to four bytes: width 48 needs 8 bytes per row.
    const size_t maskRow = (static_cast<size_t>(w) + 31) / 32 * 4;
    image.resize(image.size() + maskRow * h, 0);
    // The size bytes keep only the low eight bits, so 256 is written as 0; then colour count 0,
    // reserved, one plane and 32 bits per pixel.
    directory.insert(directory.end(), {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(h & 0xFF),
                                       0, 0, 1, 0, 32, 0});
    PutLe32(directory, static_cast<uint32_t>(image.size()));
    PutLe32(directory, static_cast<uint32_t>(offset));
    offset += image.size();
    data.insert(data.end(), image.begin(), image.end());
  }
  directory.insert(directory.end(), data.begin(), data.end());
  return directory;
}

namespace {

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only after shifting out a 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutPngChunk(Bytes& out, const char* type, const Bytes& body) {
  PutBe32(out, static_cast<uint32_t>(body.size()));
  // The checksum covers type and body but not the length.
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  PutBe32(out, Crc32(typed.data(), typed.size()));
}

}  // namespace

Bytes EncodePng(int width, int height, const std::vector<uint32_t>& argb) {
  Bytes raw;  // each row: filter type 0, then R, G, B, A
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                             static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    }
  }
  // A zlib stream of stored blocks, each with the final flag (set on the last), its length and
  // that length's ones' complement.
  Bytes zlib = {0x78, 0x01};
  size_t at = 0;
  // At most 65535 bytes per block: 70000 raw bytes make blocks of 65535 and 4465. With no data the
  // loop still writes one empty final block.
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    zlib.push_back(at + n == raw.size() ? 1 : 0);
    PutLe16(zlib, static_cast<uint32_t>(n));
    PutLe16(zlib, static_cast<uint32_t>(~n & 0xFFFF));
    zlib.insert(zlib.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed rows, appended big-endian as zlib requires.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(zlib, b << 16 | a);

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBe32(header, static_cast<uint32_t>(width));
  PutBe32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  PutPngChunk(out, "IHDR", header);
  PutPngChunk(out, "IDAT", zlib);
  PutPngChunk(out, "IEND", {});
  return out;
}

Bitmap Quadrants(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Halves split at width / 2: for width 5, columns 0 and 1 are left and 2 to 4 right; rows
      // split the same way.
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      // Top-left red, top-right green, bottom-left blue, bottom-right white.
      b.Set(x, y, bottom ? (right ? 0xFFFFFFu : 0x0000FFu) : (right ? 0x00FF00u : 0xFF0000u));
    }
  }
  return b;
}

Pixels24 ParseBmp24(const uint8_t* data, size_t size) {
  // Little-endian 32-bit field at `at`.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
           (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
  };
  Pixels24 out;
  // Needs the full 54 header bytes, the signature, 24 bits per pixel (low byte of the field) and
  // no compression.
  if (size < 54 || data[0] != 'B' || data[1] != 'M' || data[28] != 24 || u32(30) != 0) return out;
  const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
  const size_t offset = u32(10), rowBytes = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  // Only positive sizes are read, so a top-down bitmap (negative height) is refused; the data must
  // fit: 3 x 2 pixels need 12-byte rows and offset + 24 bytes.
  if (w <= 0 || h <= 0 || offset + rowBytes * h > size) return out;
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    // Stored rows run bottom-up, so output row 0 comes from the last stored row.
    const uint8_t* row = data + offset + rowBytes * (h - 1 - y);
    for (int x = 0; x < w; ++x)
      out.pixels[static_cast<size_t>(y) * w + x] =
          (uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
  }
  return out;
}

}  // namespace ls::test
