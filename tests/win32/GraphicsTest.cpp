// The Windows picture decoders, PNG files and caption text: pictures made
// here byte by byte (bitmaps, GIF, icons, metafiles) or with the system's own
// encoders (JPEG, PNG) decode to the pixels that the Linux decoders give for
// the same bytes; damaged and oversized data is refused; text is drawn at 96
// dots per inch in its colour over what lies beneath.

#include <windows.h>
#include <wincodec.h>
// windows.h names DrawText as a macro for its own function.
#undef DrawText

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/graphics/Picture.h"
#include "platform/graphics/Png.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/win32/Wic.h"
#include "tests/support/Pictures.h"

namespace ls {
namespace {

using test::BmpHeaderOnly;
using test::Bytes;
using test::EncodeBmp24;
using test::EncodeBmp8;
using test::EncodeGif;
using test::PutLe16;
using test::PutLe32;
using test::EncodeWmf;
using test::Quadrants;
using wic::ComPtr;

// Pixels are 0x00RRGGBB with the top byte left at zero; the decode, scale and clipping checks
// below require that byte to stay zero in every result.
constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kGreen = 0x00FF00;
constexpr Pixel kBlue = 0x0000FF;
constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kBlack = 0x000000;

// --- pictures made here ----------------------------------------------------

// 2 x 1, 32 bits with a version-5 header whose alpha mask calls the first
// pixel fully transparent: Windows draws bitmaps opaque regardless.
Bytes Bmp32WithAlphaMask() {
  // The 14-byte file header: the magic, a total size of 146 (14 header bytes, 124 info bytes and 8
  // pixel bytes), a reserved zero and the pixel data offset 138.
  Bytes b = {'B', 'M'};
  PutLe32(b, 14 + 124 + 8);
  PutLe32(b, 0);
  PutLe32(b, 14 + 124);
  // A 124-byte info header, the version-5 size; width 2 and a positive height 1, so rows run
  // bottom-up, though there is only one.
  PutLe32(b, 124);
  PutLe32(b, 2);
  PutLe32(b, 1);
  // Planes (1) in the low half and bits per pixel (32) in the high half, written together as one
  // little-endian word.
  PutLe32(b, 1 | (32u << 16));
  PutLe32(b, 3);  // bit fields
  // Image size 8 bytes (2 pixels of 4), then 2835 pixels per metre (72 per inch) both ways and two
  // zero palette counts.
  PutLe32(b, 8);
  PutLe32(b, 2835);
  PutLe32(b, 2835);
  PutLe32(b, 0);
  PutLe32(b, 0);
  // Red, green, blue and alpha masks in that order: byte 0 of each pixel is blue and byte 3 alpha.
  for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) PutLe32(b, mask);
  PutLe32(b, 0x73524742u);  // sRGB
  // Pads the rest of the version-5 header with zeros so the pixels land at offset 138, as declared
  // above.
  b.resize(14 + 124, 0);
  // Both pixels hold B 0x10, G 0x20, R 0x30, read through the masks as 0x302010; alpha is 0x00 on
  // the first and 0xFF on the second, so expecting 0x302010 at both shows the alpha mask has no
  // effect.
  b.insert(b.end(), {0x10, 0x20, 0x30, 0x00, 0x10, 0x20, 0x30, 0xFF});
  return b;
}

// 4 x 2 GIF: index 3 is transparent.
Bytes FourColourGif() {
  // Palette red, green, blue, 0x123456; the rows are 0 1 2 3 and 3 2 1 0 with index 3 transparent,
  // so (3, 0) and (0, 1) show the background: black by default, 0x404040 where the case sets it.
  return EncodeGif(4, 2, {kRed, kGreen, kBlue, 0x123456}, {0, 1, 2, 3, 3, 2, 1, 0}, 3);
}

// An icon of 32-bit images (0xAARRGGBB, row-major, top row first), each with
// an all-clear AND mask.
Bytes EncodeIcon(const std::vector<std::tuple<int, int, std::vector<uint32_t>>>& images) {
  // The directory and the image data are built in separate buffers and joined at the end, since
  // each entry needs the size and offset of an image known only after that image is encoded.
  Bytes directory;
  Bytes data;
  // Directory header: reserved 0, type 1 (icon), then the image count.
  PutLe16(directory, 0);
  PutLe16(directory, 1);
  PutLe16(directory, static_cast<unsigned>(images.size()));
  // The first image starts after the 6-byte header and one 16-byte entry per image: with three
  // images, at 54.
  size_t offset = 6 + 16 * images.size();
  for (const auto& [w, h, argb] : images) {
    Bytes image;
    // A 40-byte bitmap header whose height is doubled because the colour rows are followed by the
    // AND-mask rows.
    PutLe32(image, 40);
    PutLe32(image, static_cast<uint32_t>(w));
    PutLe32(image, static_cast<uint32_t>(2 * h));  // colours and mask
    PutLe16(image, 1);
    PutLe16(image, 32);
    // Compression, image size, both resolutions and both colour counts, all zero.
    for (int i = 0; i < 6; ++i) PutLe32(image, 0);
    // Rows are stored bottom-up, so the loop starts at the last row of the top-first input.
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; ++x) PutLe32(image, argb[static_cast<size_t>(y) * w + x]);
    }
    // One mask bit per pixel, each row padded to whole 32-bit words: 8, 16 or 32 pixels all give 4
    // bytes, 33 would give 8.
    const size_t maskRow = (static_cast<size_t>(w) + 31) / 32 * 4;
    // All mask bits zero, so each pixel's own alpha alone decides its transparency.
    image.resize(image.size() + maskRow * h, 0);
    // Entry: width and height bytes (not doubled here; 256 would wrap to 0), no palette, a
    // reserved zero, then 1 plane and 32 bits as two 16-bit values.
    directory.insert(directory.end(), {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(h & 0xFF),
                                       0, 0, 1, 0, 32, 0});
    PutLe32(directory, static_cast<uint32_t>(image.size()));
    PutLe32(directory, static_cast<uint32_t>(offset));
    // Each image follows the previous one, so the offsets stay in step with the order of the data.
    offset += image.size();
    data.insert(data.end(), image.begin(), image.end());
  }
  directory.insert(directory.end(), data.begin(), data.end());
  return directory;
}

// 16 x 16: left half opaque blue, right half fully transparent red, one
// half-transparent white pixel at (0, 15).
std::vector<uint32_t> HalfTransparentPixels() {
  // Indexed y * 16 + x, top row first, as EncodeIcon expects.
  std::vector<uint32_t> argb(256);
  for (int y = 0; y < 16; ++y) {
    // Opaque blue on the left; fully transparent red on the right, which reads black over the
    // default background.
    for (int x = 0; x < 16; ++x) argb[y * 16 + x] = x < 8 ? 0xFF0000FFu : 0x00FF0000u;
  }
  // Index 15 * 16 is the bottom-left pixel; alpha 0x80 over black gives 0xFF * 0x80 / 255 = 0x80
  // per channel, the 0x808080 that the Icon case probes with tolerance 1.
  argb[15 * 16 + 0] = 0x80FFFFFFu;
  return argb;
}
Bytes HalfTransparentIcon() { return EncodeIcon({{16, 16, HalfTransparentPixels()}}); }

// Encodes 32-bit B, G, R, A pixels with the system's encoder of `container`.
Bytes EncodeWithWic(const GUID& container, int width, int height, const std::vector<uint32_t>& bgra,
                    const GUID& sourceFormat = GUID_WICPixelFormat32bppBGR) {
  // Declared before every COM pointer, so it is destroyed only after they have all been released.
  wic::ComScope com;
  ComPtr<IWICImagingFactory> factory = wic::CreateFactory();
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  ComPtr<IWICBitmap> source;
  // Four bytes per pixel with no row padding; the source buffer is stride * height bytes.
  const UINT stride = static_cast<UINT>(width) * 4;
  // Any failure in the chain returns empty bytes rather than partial output. The stream grows in
  // memory and frees its block when released.
  if (!factory || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) ||
      FAILED(factory->CreateEncoder(container, nullptr, &encoder)) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(&frame, &options))) {
    return {};
  }
  // The options bag is written before frame->Initialize below, where the encoder reads it.
  if (container == GUID_ContainerFormatJpeg) {
    // Full colour resolution and a high quality keep the quadrants' edges.
    PROPBAG2 names[2] = {};
    names[0].pstrName = const_cast<wchar_t*>(L"ImageQuality");
    names[1].pstrName = const_cast<wchar_t*>(L"JpegYCrCbSubsampling");
    VARIANT values[2];
    VariantInit(&values[0]);
    VariantInit(&values[1]);
    values[0].vt = VT_R4;
    // Quality is a float from 0 to 1; 4:4:4 keeps colour at full resolution, so quadrant edges
    // stay within the tolerance of 8 the JPEG cases allow.
    values[0].fltVal = 0.95f;
    values[1].vt = VT_UI1;
    values[1].bVal = WICJpegYCrCbSubsampling444;
    // Write's result is not checked; encoding goes on either way.
    options->Write(2, names, values);
  }
  // The const_cast is needed because the system call takes a non-const buffer; in the default
  // 32bppBGR format the fourth byte of each pixel is unused.
  if (FAILED(frame->Initialize(options.Get())) ||
      FAILED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) ||
      FAILED(factory->CreateBitmapFromMemory(static_cast<UINT>(width), static_cast<UINT>(height),
                                             sourceFormat, stride, stride * height,
                                             reinterpret_cast<BYTE*>(const_cast<uint32_t*>(bgra.data())),
                                             &source)) ||
      FAILED(frame->WriteSource(source.Get(), nullptr)) || FAILED(frame->Commit()) ||
      FAILED(encoder->Commit())) {
    return {};
  }
  // STATFLAG_NONAME skips the name, which would otherwise have to be freed.
  STATSTG stat{};
  // The writes leave the stream's position at its end, so the size comes from Stat and reading
  // starts only after the seek to 0.
  stream->Stat(&stat, STATFLAG_NONAME);
  Bytes out(static_cast<size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(out.data(), static_cast<ULONG>(out.size()), &read);
  // Keeps only the bytes actually read.
  out.resize(read);
  return out;
}

// A 0x00RRGGBB pixel lies in memory as B, G, R, 0 on little-endian Windows, the 32bppBGR layout
// the encoder is given; the pixels are copied into the vector it takes.
Bytes EncodeJpeg(const Bitmap& picture) {
  return EncodeWithWic(GUID_ContainerFormatJpeg, picture.Width(), picture.Height(),
                       std::vector<uint32_t>(picture.Data(),
                                             picture.Data() + picture.Width() * picture.Height()));
}

// A 4 x 4 all-green PNG (0x0000FF00 is B 0, G 0xFF, R 0), used only as input that must be refused.
Bytes PngData() {
  return EncodeWithWic(GUID_ContainerFormatPng, 4, 4, std::vector<uint32_t>(16, 0x0000FF00u));
}

// JPEG kinds the system's encoder does not write, made with libjpeg
// (quality 90, full colour resolution): 16 x 16 quadrants red, green, blue,
// white; progressive, grey (from the green channel) and Adobe CMYK (inverted
// inks).
const uint8_t kProgressiveJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03,
    0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07,
    0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d,
    0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f,
    0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xdb, 0x00, 0x43, 0x01, 0x03, 0x04,
    0x04, 0x05, 0x04, 0x05, 0x09, 0x05, 0x05, 0x09, 0x14, 0x0d, 0x0b, 0x0d, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14,
    0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0x14, 0xff, 0xc2,
    0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10, 0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11,
    0x01, 0xff, 0xc4, 0x00, 0x16, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x08, 0x09, 0xff, 0xc4, 0x00, 0x18, 0x01, 0x00, 0x03,
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x08,
    0x09, 0x05, 0x07, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x10, 0x03, 0x10, 0x00, 0x00,
    0x01, 0x39, 0x05, 0x6a, 0x58, 0xc2, 0x66, 0x3c, 0xbd, 0x46, 0x7b, 0x9e, 0x96, 0xaa, 0xdb, 0x9f,
    0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x05, 0x02,
    0x1f, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08, 0x01, 0x03, 0x01, 0x01, 0x3f,
    0x01, 0x1f, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08, 0x01, 0x02, 0x01, 0x01,
    0x3f, 0x01, 0x1f, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01, 0x00,
    0x06, 0x3f, 0x02, 0x1f, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08, 0x01, 0x01,
    0x00, 0x01, 0x3f, 0x21, 0x1f, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00,
    0x00, 0x00, 0x10, 0xf5, 0x4f, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08, 0x01,
    0x03, 0x01, 0x01, 0x3f, 0x10, 0x1f, 0xff, 0xc4, 0x00, 0x14, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xff, 0xda, 0x00, 0x08,
    0x01, 0x02, 0x01, 0x01, 0x3f, 0x10, 0x1f, 0xff, 0xc4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0xff, 0xda, 0x00,
    0x08, 0x01, 0x01, 0x00, 0x01, 0x3f, 0x10, 0x1f, 0xff, 0xd9,
};
// Checked by the JpegGrey case: the red and blue quadrants have no green and come out black, the
// green and white ones white.
const uint8_t kGreyJpeg[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03,
    0x03, 0x03, 0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07,
    0x07, 0x06, 0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d,
    0x0e, 0x11, 0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f,
    0x17, 0x18, 0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x10,
    0x00, 0x10, 0x01, 0x01, 0x11, 0x00, 0xff, 0xc4, 0x00, 0x1f, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01,
    0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04,
    0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0xff, 0xc4, 0x00, 0xb5, 0x10, 0x00, 0x02, 0x01, 0x03,
    0x03, 0x02, 0x04, 0x03, 0x05, 0x05, 0x04, 0x04, 0x00, 0x00, 0x01, 0x7d, 0x01, 0x02, 0x03, 0x00,
    0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32,
    0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35,
    0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55,
    0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94,
    0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2,
    0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9,
    0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6,
    0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xff, 0xda,
    0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0xfc, 0xaa, 0xaf, 0xea, 0xa2, 0xbf, 0x95, 0x7a,
    0xfe, 0xaa, 0x2b, 0xff, 0xd9,
};
// Checked by the JpegCmykAdobe cases against the plain quadrant colours, at full size and reduced
// to 2 x 2.
const uint8_t kCmykAdobeJpeg[] = {
    0xff, 0xd8, 0xff, 0xee, 0x00, 0x0e, 0x41, 0x64, 0x6f, 0x62, 0x65, 0x00, 0x64, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x03, 0x02, 0x02, 0x03, 0x03, 0x03,
    0x03, 0x04, 0x03, 0x03, 0x04, 0x05, 0x08, 0x05, 0x05, 0x04, 0x04, 0x05, 0x0a, 0x07, 0x07, 0x06,
    0x08, 0x0c, 0x0a, 0x0c, 0x0c, 0x0b, 0x0a, 0x0b, 0x0b, 0x0d, 0x0e, 0x12, 0x10, 0x0d, 0x0e, 0x11,
    0x0e, 0x0b, 0x0b, 0x10, 0x16, 0x10, 0x11, 0x13, 0x14, 0x15, 0x15, 0x15, 0x0c, 0x0f, 0x17, 0x18,
    0x16, 0x14, 0x18, 0x12, 0x14, 0x15, 0x14, 0xff, 0xc0, 0x00, 0x14, 0x08, 0x00, 0x10, 0x00, 0x10,
    0x04, 0x43, 0x11, 0x00, 0x4d, 0x11, 0x00, 0x59, 0x11, 0x00, 0x4b, 0x11, 0x00, 0xff, 0xc4, 0x00,
    0x1f, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0xff, 0xc4,
    0x00, 0xb5, 0x10, 0x00, 0x02, 0x01, 0x03, 0x03, 0x02, 0x04, 0x03, 0x05, 0x05, 0x04, 0x04, 0x00,
    0x00, 0x01, 0x7d, 0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13,
    0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15,
    0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25,
    0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46,
    0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66,
    0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86,
    0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4,
    0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2,
    0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9,
    0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5,
    0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xff, 0xda, 0x00, 0x0e, 0x04, 0x43, 0x00, 0x4d, 0x00, 0x59, 0x00,
    0x4b, 0x00, 0x00, 0x3f, 0x00, 0xfd, 0x53, 0xaf, 0xca, 0xaa, 0xfc, 0xaa, 0xaf, 0xd5, 0x3a, 0xfe,
    0x55, 0xeb, 0xfa, 0xa8, 0xa2, 0x8a, 0x2b, 0xf9, 0x57, 0xaf, 0xea, 0xa2, 0x8a, 0xfe, 0xaa, 0x2b,
    0xfa, 0xa8, 0xa2, 0x8a, 0xff, 0xd9,
};

// Callers pass the array's sizeof, or less of it to cut the data.
Bytes FromArray(const uint8_t* data, size_t size) { return Bytes(data, data + size); }

// --- checks ----------------------------------------------------------------

int ChannelDistance(Pixel a, Pixel b) {
  // Largest absolute difference over blue, green and red, ignoring the top byte: 0xFF0000 against
  // 0xF80A00 gives max(0, 10, 7) = 10.
  int worst = 0;
  for (int shift : {0, 8, 16}) {
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
  }
  return worst;
}

// True only when no pixel has a bit set in its top byte.
bool AllXBytesZero(const Bitmap& b) {
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.At(x, y) >> 24) return false;
    }
  }
  return true;
}

// A pixel position and the colour expected there.
struct Probe {
  int x;
  int y;
  Pixel colour;
};

// The centre of each quadrant, red, green, blue and white for top-left, top-right, bottom-left and
// bottom-right: 64 x 64 gives (16, 16), (48, 16), (16, 48) and (48, 48), away from the edges that
// JPEG blurs.
std::vector<Probe> QuadrantProbes(int w, int h) {
  return {{w / 4, h / 4, kRed}, {3 * w / 4, h / 4, kGreen}, {w / 4, 3 * h / 4, kBlue},
          {3 * w / 4, 3 * h / 4, kWhite}};
}

// Filled row by row: i % 3 is the column and i / 3 the row, so white starts the second row.
Bitmap SixColours() {
  Bitmap b(3, 2);
  const Pixel colours[] = {kRed, kGreen, kBlue, kWhite, kBlack, 0x808080};
  for (int i = 0; i < 6; ++i) b.Set(i % 3, i / 3, colours[i]);
  return b;
}
// Position for position with SixColours, checked with no tolerance since bitmaps are lossless.
std::vector<Probe> SixProbes() {
  return {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {0, 1, kWhite}, {1, 1, kBlack}, {2, 1, 0x808080}};
}

// --- decoding ----------------------------------------------------------------

struct DecodeCase {
  // Used for the test's name and its temporary file name, so it must be unique and made of
  // letters, digits or underscores.
  const char* name;
  // Called when the test runs, to make the input bytes.
  std::function<Bytes()> make;
  // Passed to the loader as written, case included, and appended to the temporary file name.
  std::string extension;
  int width;
  int height;
  std::vector<Probe> probes;
  // The largest per-channel difference allowed at each probe: 0 for lossless formats, 8 for JPEG,
  // 1 for the icon's half-transparent pixel.
  int tolerance = 0;  // per channel
  PictureLoadOptions options = {};
};

// Lets googletest print a failing case by its name rather than by the bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// Built when the suite is instantiated; each lambda makes its bytes only when its own test runs.
// In Bmp8Palette the 15 indices fill 5 x 3 row by row: row 0 is 0 1 2 0 1, so (4, 0) is green; row
// 1 starts with 1, green; row 2 is 2 0 1 2 0, so (3, 2) is blue and (4, 2) red.
std::vector<DecodeCase> DecodeCases() {
  PictureLoadOptions slide;
  // Only the JPEG, GIF and bitmap decoders; under this set icon data named .ico must still decode
  // when it is really a bitmap.
  slide.decoders = PictureDecoders::kJpegGifOrBitmap;
  PictureLoadOptions grey;
  // Transparent areas take this colour instead of the default, so a probe can tell them from black
  // ink.
  grey.background = 0x404040;
  PictureLoadOptions eighth;
  // A 2 x 2 box: 16 x 16 at 1/8 gives 2 x 2, one pixel per quadrant.
  eighth.fitWidth = 2;
  eighth.fitHeight = 2;
  // The odd 67 x 35 case probes 4 pixels in from each corner, well inside each quadrant of a size
  // that is not a multiple of 8. Upper-case and missing extensions must still reach the JPEG
  // decoder. Cases that show transparency pass the grey background so it can be told apart from
  // black.
  return {
      {"Jpeg", [] { return EncodeJpeg(Quadrants(64, 64)); }, ".jpg", 64, 64, QuadrantProbes(64, 64), 8},
      {"JpegOddSizeUpperCase", [] { return EncodeJpeg(Quadrants(67, 35)); }, ".JPEG", 67, 35,
       {{4, 2, kRed}, {62, 2, kGreen}, {4, 33, kBlue}, {62, 33, kWhite}}, 8},
      // Every row present, only the end marker missing: nothing is lost.
      {"JpegWithoutEndMarker",
       [] { Bytes b = EncodeJpeg(Quadrants(64, 64)); b.resize(b.size() - 2); return b; }, ".jpg",
       64, 64, QuadrantProbes(64, 64), 8},
      {"JpegProgressive", [] { return FromArray(kProgressiveJpeg, sizeof kProgressiveJpeg); },
       ".jpg", 16, 16, QuadrantProbes(16, 16), 8},
      {"JpegGrey", [] { return FromArray(kGreyJpeg, sizeof kGreyJpeg); }, ".jpg", 16, 16,
       {{4, 4, kBlack}, {12, 4, kWhite}, {4, 12, kBlack}, {12, 12, kWhite}}, 8},
      {"JpegCmykAdobe", [] { return FromArray(kCmykAdobeJpeg, sizeof kCmykAdobeJpeg); }, ".jpg",
       16, 16, QuadrantProbes(16, 16), 8},
      {"JpegCmykAdobeReduced", [] { return FromArray(kCmykAdobeJpeg, sizeof kCmykAdobeJpeg); },
       ".jpg", 2, 2, {{0, 0, kRed}, {1, 0, kGreen}, {0, 1, kBlue}, {1, 1, kWhite}}, 8, eighth},
      {"JpegProgressiveWithoutEndMarker",
       [] { return FromArray(kProgressiveJpeg, sizeof kProgressiveJpeg - 2); }, ".jpg", 16, 16,
       QuadrantProbes(16, 16), 8},
      {"JpegWithoutExtension", [] { return EncodeJpeg(Quadrants(64, 32)); }, "", 64, 32,
       QuadrantProbes(64, 32), 8},
      {"Bmp24BottomUp", [] { return EncodeBmp24(SixColours()); }, ".bmp", 3, 2, SixProbes()},
      {"Bmp24TopDown", [] { return EncodeBmp24(SixColours(), true); }, ".BMP", 3, 2, SixProbes()},
      {"Bmp8Palette",
       [] { return EncodeBmp8(5, 3, {kRed, kGreen, kBlue}, {0, 1, 2, 0, 1, 1, 2, 0, 1, 2, 2, 0, 1, 2, 0}); },
       ".bmp", 5, 3, {{0, 0, kRed}, {4, 0, kGreen}, {0, 1, kGreen}, {4, 2, kRed}, {3, 2, kBlue}}},
      {"Bmp32WithAlphaMask", Bmp32WithAlphaMask, ".bmp", 2, 1, {{0, 0, 0x302010}, {1, 0, 0x302010}}},
      // Any other extension reaches the bitmap loader, which reads bitmaps.
      {"BmpDataNamedPng", [] { return EncodeBmp24(SixColours()); }, ".png", 3, 2, SixProbes()},
      {"BmpDataNamedIcoForSlides", [] { return EncodeBmp24(SixColours()); }, ".ico", 3, 2,
       SixProbes(), 0, slide},
      {"Gif", FourColourGif, ".gif", 4, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {3, 0, kBlack}, {0, 1, kBlack}, {3, 1, kRed}}},
      {"GifTransparentOverBackground", FourColourGif, ".Gif", 4, 2,
       {{0, 0, kRed}, {3, 0, 0x404040}, {0, 1, 0x404040}}, 0, grey},
      {"GifLarger",
       [] {
         // One index per pixel, row by row; (i % 40) / 10 gives four bands of 10 columns, red,
         // green, blue and white, the same on every row, so (15, 29) is green and (25, 10) blue.
         std::vector<uint8_t> idx(40 * 30);
         for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint8_t>((i % 40) / 10);
         return EncodeGif(40, 30, {kRed, kGreen, kBlue, kWhite}, idx);
       },
       ".gif", 40, 30, {{0, 0, kRed}, {15, 29, kGreen}, {25, 10, kBlue}, {39, 29, kWhite}}},
      // The first frame at its place on a larger logical screen; the rest of
      // the screen is transparent.
      {"GifFrameOnLargerScreen",
       [] { return EncodeGif(2, 2, {kRed, kGreen}, {0, 1, 1, 0}, -1, {3, 1, 6, 4}); }, ".gif", 6,
       4, {{3, 1, kRed}, {4, 1, kGreen}, {3, 2, kGreen}, {0, 0, 0x404040}, {5, 3, 0x404040}}, 0, grey},
      // 80 x 40 units at 192 per inch: 40 x 20 pixels at 96 dots per inch.
      // GDI fills a rectangle drawn without a pen short of its right and
      // bottom edges: the last column and row keep the background.
      {"Metafile", [] { return EncodeWmf(80, 40, 192, kRed, kBlue); }, ".wmf", 40, 20,
       {{0, 0, kRed}, {18, 18, kRed}, {20, 0, kBlue}, {38, 18, kBlue}, {39, 19, 0x404040}}, 0, grey},
      {"Icon", HalfTransparentIcon, ".ico", 16, 16,
       {{0, 0, kBlue}, {7, 7, kBlue}, {8, 0, kBlack}, {15, 15, kBlack}, {0, 15, 0x808080}}, 1},
      // The largest image of the icon, wherever it stands in the directory.
      {"IconLargestImage",
       [] {
         // The 32 x 32 green image is second of three, so taking the first or last image would
         // give red or blue instead.
         return EncodeIcon({{16, 16, std::vector<uint32_t>(256, 0xFFFF0000u)},
                            {32, 32, std::vector<uint32_t>(1024, 0xFF00FF00u)},
                            {8, 8, std::vector<uint32_t>(64, 0xFF0000FFu)}});
       },
       ".ico", 32, 32, {{0, 0, kGreen}, {31, 31, kGreen}}},
  };
}

// Each DecodeCase runs as its own named test.
class WinPictureDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(WinPictureDecode, SizeColoursAndFile) {
  const DecodeCase& c = GetParam();
  const Bytes data = c.make();
  ASSERT_FALSE(data.empty());
  // Starts at kMissing so the check below shows the loader itself set kNone.
  PictureError error = PictureError::kMissing;
  // The options carry the case's decoder set, background and fit box.
  const std::optional<Bitmap> b = LoadPictureMemory(data, c.extension, &error, c.options);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(error, PictureError::kNone);
  ASSERT_EQ(b->Width(), c.width);
  ASSERT_EQ(b->Height(), c.height);
  for (const Probe& p : c.probes) {
    EXPECT_LE(ChannelDistance(b->At(p.x, p.y), p.colour), c.tolerance)
        << "at (" << p.x << ", " << p.y << "): " << std::hex << b->At(p.x, p.y) << " instead of "
        << p.colour;
  }
  // Whatever the tolerance, the top byte must come out zero.
  EXPECT_TRUE(AllXBytesZero(*b));

  // The same bytes read from a file give the same picture.
  const std::string path = testing::TempDir() + "winpic_" + c.name + c.extension;
  // The path joins the case name and extension, so the file load sees the same extension as the
  // memory load; the temporary stream is closed at the end of this statement, before the file is
  // read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                               static_cast<std::streamsize>(data.size()));
  error = PictureError::kMissing;
  const std::optional<Bitmap> fromFile = LoadPictureFile(path, &error, c.options);
  // Removed before the assertions, so a failing case leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(fromFile.has_value());
  EXPECT_EQ(error, PictureError::kNone);
  // File and memory loading must agree on every pixel, not only at the probes.
  EXPECT_TRUE(*fromFile == *b);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Formats, WinPictureDecode, testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- refused data --------------------------------------------------------------

Bytes Cut(Bytes b, size_t keep) {
  // Asking to keep more than the size leaves the bytes whole rather than padding them.
  b.resize(std::min(keep, b.size()));
  return b;
}

// A JPEG whose entropy-coded data spans many bytes.
Bytes NoisyJpeg() {
  // Noise compresses poorly, so the entropy-coded part is long and the cuts below land inside it.
  Bitmap b(64, 64);
  uint32_t seed = 12345;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // A linear congruential step from a fixed seed, so each run encodes the same picture; bits 8
      // to 31 become the colour.
      seed = seed * 1103515245u + 12345u;
      b.Set(x, y, (seed >> 8) & 0xFFFFFF);
    }
  }
  return EncodeJpeg(b);
}

// The frame header of a JPEG rewritten to declare another size.
Bytes JpegDeclaring(Bytes b, unsigned width, unsigned height) {
  // Finds the first baseline (0xC0) or progressive (0xC2) frame marker; the bound keeps i + 8
  // inside the data.
  for (size_t i = 2; i + 8 < b.size(); ++i) {
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
      // After the marker come a 2-byte length and a 1-byte precision, then height and width,
      // big-endian: 12000 is written as 0x2E, 0xE0.
      b[i + 5] = static_cast<uint8_t>(height >> 8);
      b[i + 6] = static_cast<uint8_t>(height);
      b[i + 7] = static_cast<uint8_t>(width >> 8);
      b[i + 8] = static_cast<uint8_t>(width);
      return b;
    }
  }
  // Without a frame marker the result is empty bytes.
  return {};
}

// One input that the loader must refuse as undecodable.
struct RefuseCase {
  const char* name;
  std::function<Bytes()> make;
  std::string extension;
  // The general decoder set unless a case narrows it.
  PictureDecoders decoders = PictureDecoders::kGeneral;
};

void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name; }

// The extension chooses the decoder: PNG is refused under any name, JPEG and GIF under a wrong
// one. Losing the last 5 bytes is refused, while losing only the 2-byte end marker decodes in the
// decode cases; keeping 100 or 3 bytes cuts inside the header.
std::vector<RefuseCase> RefuseCases() {
  // The narrower set under which a sound icon or metafile is still refused.
  const auto slides = PictureDecoders::kJpegGifOrBitmap;
  return {
      {"PngNamedPng", PngData, ".png"},
      {"PngNamedBmp", PngData, ".bmp"},
      {"PngWithoutExtension", PngData, ""},
      {"JpegNamedGif", [] { return EncodeJpeg(Quadrants(8, 8)); }, ".gif"},
      {"JpegNamedBmp", [] { return EncodeJpeg(Quadrants(8, 8)); }, ".bmp"},
      {"JpegNamedIco", [] { return EncodeJpeg(Quadrants(8, 8)); }, ".ico"},
      {"GifNamedJpg", FourColourGif, ".jpg"},
      {"BmpNamedGif", [] { return EncodeBmp24(SixColours()); }, ".gif"},
      {"IconForSlides", HalfTransparentIcon, ".ico", slides},
      {"EnhancedMetafile", [] { return Bytes(200, 0x01); }, ".emf"},
      {"Garbage", [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }, ".jpg"},
      {"JpegTruncated", [] { Bytes b = NoisyJpeg(); return Cut(b, b.size() / 2); }, ".jpg"},
      {"JpegCutNearTheEnd", [] { Bytes b = NoisyJpeg(); return Cut(b, b.size() - 40); }, ".jpg"},
      {"JpegCutAtTheLastBytes", [] { Bytes b = NoisyJpeg(); return Cut(b, b.size() - 5); }, ".jpg"},
      {"JpegProgressiveTruncated",
       [] { return FromArray(kProgressiveJpeg, sizeof kProgressiveJpeg * 2 / 3); }, ".jpg"},
      {"JpegCutInHeader", [] { return Cut(NoisyJpeg(), 100); }, ".jpg"},
      {"JpegCutBeforeFrame", [] { return Cut(NoisyJpeg(), 3); }, ".jpg"},
      {"JpegEmpty", [] { return Bytes{}; }, ".jpg"},
      // 12000 x 9000 declared: refused from the header, whatever follows.
      {"JpegOverPixelLimit", [] { return JpegDeclaring(NoisyJpeg(), 12000, 9000); }, ".jpg"},
      {"BmpTruncated", [] { Bytes b = EncodeBmp24(Quadrants(20, 20)); return Cut(b, b.size() - 30); }, ".bmp"},
      {"BmpHeaderOnly", [] { return Cut(EncodeBmp24(Quadrants(20, 20)), 54); }, ".bmp"},
      {"BmpHugeDeclared", [] { return BmpHeaderOnly(12000, 9000, 64); }, ".bmp"},
      {"BmpZeroWidth", [] { return BmpHeaderOnly(0, 10, 64); }, ".bmp"},
      {"BmpColourTableBeyondData", [] {
         // Sixteen pixels all of index 1, with a two-colour palette.
         Bytes b = EncodeBmp8(4, 4, {kRed, kGreen}, std::vector<uint8_t>(16, 1));
         // The 32-bit field at offset 46, 32 bytes into the info header, where the standard layout
         // keeps the palette colour count, becomes 0xFFFFFFFE.
         b[46] = 0xFE; b[47] = 0xFF; b[48] = 0xFF; b[49] = 0xFF;
         return b;
       }, ".bmp"},
      {"IcoImageBeyondData", [] {
         // A sound one-image icon, 16 x 16.
         Bytes b = HalfTransparentIcon();
         // Bytes 14 to 17, 8 bytes into the first directory entry, are that image's size:
         // 0x21212121 declares 555819297 bytes, far past the end.
         b[14] = 0x21; b[15] = 0x21; b[16] = 0x21; b[17] = 0x21;
         return b;
       }, ".ico"},
      {"GifTruncated", [] {
         // Cut half way, inside the coded indices of the 1200 pixels.
         Bytes b = EncodeGif(40, 30, {kRed, kGreen}, std::vector<uint8_t>(40 * 30, 1));
         return Cut(b, b.size() / 2);
       }, ".gif"},
      // A sound small frame on a 65535 x 65535 logical screen.
      {"GifHugeScreen", [] {
         // Bytes 6 to 9 follow the 6-byte signature: the logical screen width and height,
         // little-endian.
         Bytes b = FourColourGif();
         // Both sizes become 0xFFFF, 65535.
         b[6] = b[7] = b[8] = b[9] = 0xFF;
         return b;
       }, ".gif"},
      {"MetafileForSlides", [] { return EncodeWmf(80, 40, 192, kRed, kBlue); }, ".wmf", slides},
      {"MetafileCut", [] { Bytes b = EncodeWmf(80, 40, 192, kRed, kBlue); return Cut(b, b.size() - 10); }, ".wmf"},
      // Damage that the system's metafile player and icon decoder trust
      // (found by the seeded corruptions below): refused from the headers.
      {"MetafileObjectBeyondTable", [] {
         // The offsets walk the 22-byte placeable header and the 18-byte metafile header, then the
         // records EncodeWmf writes before the first SelectObject.
         Bytes b = EncodeWmf(80, 40, 192, kRed, kBlue);
         // The object index parameter of that record.
         b[22 + 18 + 10 + 10 + 16 + 6] = 0x07;  // the first SelectObject names object 7 of 3
         return b;
       }, ".wmf"},
      {"MetafilePolygonBeyondRecord", [] {
         // Each record is a 4-byte size in words, a 2-byte function, then its parameters.
         Bytes b = EncodeWmf(80, 40, 192, kRed, kBlue);
         // The first record becomes a polygon of 4000 points in 2 words.
         b[22 + 18 + 4] = 0x24;
         b[22 + 18 + 5] = 0x03;
         b[22 + 18 + 6] = 0xA0;
         b[22 + 18 + 7] = 0x0F;
         return b;
       }, ".wmf"},
      {"IcoBitmapTallerThanItsEntry", [] {
         // The only image starts at 22 (6-byte header plus one 16-byte entry); 8 bytes on is its
         // height, 32 for 16 colour rows and 16 mask rows.
         Bytes b = HalfTransparentIcon();
         // Setting the high byte to 0x38 turns 0x00000020 into 0x38000020.
         b[22 + 8 + 3] = 0x38;  // the bitmap's height: 939524128
         return b;
       }, ".ico"},
      {"MetafileWithoutPlaceableHeader", [] { return Bytes(64, 0x01); }, ".wmf"},
  };
}

// Each RefuseCase runs as its own named test.
class WinPictureRefuse : public testing::TestWithParam<RefuseCase> {};

TEST_P(WinPictureRefuse, IsUndecodable) {
  const RefuseCase& c = GetParam();
  PictureLoadOptions options;
  options.decoders = c.decoders;
  // Starts at kNone so the check below shows the loader reported the refusal.
  PictureError error = PictureError::kNone;
  // Empty input, as in JpegEmpty, must be refused in the same way.
  EXPECT_FALSE(LoadPictureMemory(c.make(), c.extension, &error, options).has_value());
  EXPECT_EQ(error, PictureError::kUndecodable);
}

INSTANTIATE_TEST_SUITE_P(BadData, WinPictureRefuse, testing::ValuesIn(RefuseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A picture over the limit only before reduction is accepted at the reduced
// size: the limit applies to what is decoded.
TEST(WinPictureLimit, SmallSourceUnderTheLimitDecodes) {
  // 64 x 48 decodes, and the same bytes declaring 12000 x 9000, 108 million pixels, are refused.
  const Bytes data = EncodeJpeg(Quadrants(64, 48));
  ASSERT_FALSE(data.empty());
  EXPECT_TRUE(LoadPictureMemory(data, ".jpg").has_value());
  EXPECT_FALSE(LoadPictureMemory(JpegDeclaring(data, 12000, 9000), ".jpg").has_value());
}

// Damaged files of every format, made by seeded byte changes and cuts: each
// load ends with a picture or an error, never a crash, and any picture it
// gives is whole.
TEST(WinPictureDamage, SeededCorruptionsEndCleanly) {
  // Two bitmaps, so both the 24-bit and the palette paths take damage.
  const std::pair<const char*, Bytes> sources[] = {
      {".jpg", EncodeJpeg(Quadrants(24, 16))},
      {".bmp", EncodeBmp24(Quadrants(7, 5))},
      {".bmp", EncodeBmp8(5, 3, {kRed, kGreen, kBlue}, std::vector<uint8_t>(15, 1))},
      {".gif", FourColourGif()},
      {".ico", HalfTransparentIcon()},
      {".wmf", EncodeWmf(80, 40, 192, kRed, kBlue)},
  };
  uint32_t seed = 2024;
  // Another linear congruential generator from a fixed seed, so every run makes the same damage.
  // The seed carries across sources, so adding, removing or reordering a source changes the damage
  // every later source gets.
  auto random = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // n must not be zero; each round starts from a fresh copy of a non-empty original.
    return (seed >> 8) % n;
  };
  int decoded = 0;
  int refused = 0;
  for (const auto& [ext, original] : sources) {
    ASSERT_FALSE(original.empty());
    // 60 rounds for each of the 6 sources, 360 loads in all.
    for (int round = 0; round < 60; ++round) {
      Bytes b = original;
      // One to four byte changes per round.
      const int changes = 1 + static_cast<int>(random(4));
      for (int i = 0; i < changes; ++i) {
        b[random(static_cast<uint32_t>(b.size()))] = static_cast<uint8_t>(random(256));
      }
      // One round in four also cuts the bytes, possibly down to nothing.
      if (random(4) == 0) b.resize(random(static_cast<uint32_t>(b.size())));
      PictureError error = PictureError::kMissing;
      const std::optional<Bitmap> picture = LoadPictureMemory(b, ext, &error);
      if (!picture) {
        // A refusal must be reported as kUndecodable, never as another error.
        ASSERT_EQ(error, PictureError::kUndecodable);
        ++refused;
        continue;
      }
      ++decoded;
      ASSERT_FALSE(picture->IsEmpty());
      // Widened to 64 bits so width times height cannot overflow before the comparison.
      ASSERT_LE(int64_t{picture->Width()} * picture->Height(), kMaxPicturePixels);
      ASSERT_TRUE(AllXBytesZero(*picture)) << ext << " round " << round;
    }
  }
  // Both counts above zero show the damage reaches both the accepting and the refusing paths.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

// Decoding works on a thread whose COM apartment is already the
// multithreaded kind, and leaves a thread's COM state as it found it.
TEST(WinPictureThreads, AnyApartmentAndNothingLeftBehind) {
  const Bytes jpeg = EncodeJpeg(Quadrants(64, 64));
  // Starts at E_FAIL so a thread that never set it leaves a failing value.
  HRESULT inMultithreaded = E_FAIL;
  bool decodedThere = false;
  std::thread([&] {
    // The first initialisation on a new thread returns S_OK, so the loads run inside an existing
    // multithreaded apartment.
    inMultithreaded = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    decodedThere = LoadPictureMemory(jpeg, ".jpg").has_value() &&
                   LoadPictureMemory(FourColourGif(), ".gif").has_value();
    // Uninitialised only after a successful initialisation, keeping the calls paired.
    if (SUCCEEDED(inMultithreaded)) CoUninitialize();
  }).join();
  EXPECT_EQ(inMultithreaded, S_OK);
  EXPECT_TRUE(decodedThere);

  HRESULT afterwards = E_FAIL;
  std::thread([&] {
    // No COM initialisation here first: the decoder must set up whatever it needs itself.
    const bool decoded = LoadPictureMemory(jpeg, ".jpg").has_value();
    // Not left in a single-threaded apartment by the decoder.
    afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(afterwards)) CoUninitialize();
    EXPECT_TRUE(decoded);
  }).join();
  EXPECT_EQ(afterwards, S_OK);
}

// --- reduced-scale JPEG decoding -------------------------------------------

struct ScaleCase {
  // The box to cover, in pixels; with a 0 side, as in 640 x 0, the whole picture is decoded.
  int fitWidth;
  int fitHeight;
  // The expected result size for the 800 x 600 source.
  int width;  // of the result, from 800 x 600
  int height;
};

// Prints the box as width x height in googletest's messages.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.fitWidth << "x" << c.fitHeight; }

class WinJpegScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(WinJpegScale, SmallestScaleThatCoversTheBox) {
  // Static, so the 800 x 600 picture is encoded once for all the cases.
  static const Bytes data = EncodeJpeg(Quadrants(800, 600));
  ASSERT_FALSE(data.empty());
  const ScaleCase& c = GetParam();
  PictureLoadOptions options;
  options.fitWidth = c.fitWidth;
  options.fitHeight = c.fitHeight;
  // No error pointer: the load must still work and return its picture.
  const std::optional<Bitmap> b = LoadPictureMemory(data, ".jpg", nullptr, options);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->Width(), c.width);
  EXPECT_EQ(b->Height(), c.height);
  for (const Probe& p : QuadrantProbes(b->Width(), b->Height())) {
    EXPECT_LE(ChannelDistance(b->At(p.x, p.y), p.colour), 8);
  }
  EXPECT_TRUE(AllXBytesZero(*b));
}

// The scales tried give 100 x 75, 200 x 150, 400 x 300 and 800 x 600; the smallest that meets both
// sides of the box is taken. For 160 x 151, 100 x 75 is too small and 200 x 150 one row short, so
// 400 x 300 is chosen.
INSTANTIATE_TEST_SUITE_P(
    FitBoxes, WinJpegScale,
    testing::Values(ScaleCase{0, 0, 800, 600},        // no box: whole
                    ScaleCase{640, 0, 800, 600},      // half a box: whole
                    ScaleCase{100, 75, 100, 75},      // 1/8 covers exactly
                    ScaleCase{101, 75, 200, 150},     // 1/8 one pixel short: 1/4
                    ScaleCase{400, 300, 400, 300},    // 1/2
                    ScaleCase{401, 300, 800, 600},    // nothing smaller covers
                    ScaleCase{1920, 1080, 800, 600},  // never enlarged
                    ScaleCase{160, 151, 400, 300}));

// An odd size rounds up as the reduced decoding does: 801 / 8 gives 101.
TEST(WinJpegScale, ReducedSizeRoundsUp) {
  // 801 x 601 at 1/8 is 100.125 x 75.125, rounded up to 101 x 76, which covers the 100 x 75 box.
  const Bytes data = EncodeJpeg(Quadrants(801, 601));
  PictureLoadOptions options;
  options.fitWidth = 100;
  options.fitHeight = 75;
  const std::optional<Bitmap> b = LoadPictureMemory(data, ".jpg", nullptr, options);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->Width(), 101);
  EXPECT_EQ(b->Height(), 76);
}

// --- PNG files -------------------------------------------------------------------

std::string TempPath(const char* name) { return testing::TempDir() + "winpng_" + name; }

TEST(WinPng, RoundTripKeepsColoursAndClearsTheFourthByte) {
  Bitmap b(7, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) {
      // Each top byte is 0xAB, which the round trip must drop; x * 37 reaches 222 and y * 91
      // reaches 182, so the red and green values stay within a byte, and blue is x + y * 7, at
      // most 20.
      b.Set(x, y, 0xAB000000u | static_cast<Pixel>((x * 37) << 16 | (y * 91) << 8 | (x + y * 7)));
    }
  }
  const std::string path = TempPath("round.png");
  ASSERT_TRUE(WritePng(b, path));
  const std::optional<Bitmap> back = ReadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Width(), 7);
  ASSERT_EQ(back->Height(), 3);
  for (int y = 0; y < 3; ++y) {
    // Exact comparison: PNG is lossless.
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back->At(x, y), b.At(x, y) & 0x00FFFFFFu) << x << "," << y;
  }
}

TEST(WinPng, WrittenFileIsAnOpaqueRgbPng) {
  const std::string path = TempPath("rgb.png");
  ASSERT_TRUE(WritePng(Quadrants(4, 4), path));
  std::ifstream in(path, std::ios::binary);
  // The 8-byte signature, then the first chunk's 4-byte length and 4-byte type, then width and
  // height at 16 and 20, bit depth at 24 and colour type at 25.
  Bytes head(26);
  in.read(reinterpret_cast<char*>(head.data()), 26);
  in.close();
  std::filesystem::remove(path);
  // Byte 0 of the signature is 0x89; bytes 1 to 3 spell PNG.
  EXPECT_EQ(Bytes(head.begin() + 1, head.begin() + 4), (Bytes{'P', 'N', 'G'}));
  EXPECT_EQ(head[24], 8);  // bits per sample
  EXPECT_EQ(head[25], 2);  // colour type: RGB, no alpha
}

// The PNG is written with its alpha kept (32bppBGRA), unlike the default source format of
// EncodeWithWic.
TEST(WinPng, TransparentPictureReadsAsOverBlack) {
  // B, G, R, A: transparent white, opaque blue, half-transparent red.
  const Bytes png = EncodeWithWic(GUID_ContainerFormatPng, 3, 1,
                                  {0x00FFFFFFu, 0xFF0000FFu, 0x80FF0000u},
                                  GUID_WICPixelFormat32bppBGRA);
  ASSERT_FALSE(png.empty());
  const std::string path = TempPath("alpha.png");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                               static_cast<std::streamsize>(png.size()));
  const std::optional<Bitmap> b = ReadPng(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(b);
  // Each colour is weighted by its alpha over black: transparent white gives 0, opaque blue
  // 0x0000FF, and red at 0x80 gives 0xFF * 0x80 / 255 = 0x80.
  EXPECT_EQ(b->At(0, 0), 0x00000000u);
  EXPECT_EQ(b->At(1, 0), 0x000000FFu);
  EXPECT_EQ(b->At(2, 0), 0x00800000u);
}

TEST(WinPng, FailuresAreReported) {
  EXPECT_FALSE(ReadPng(TempPath("missing.png")));
  const std::string text = TempPath("text.png");
  std::ofstream(text) << "not a picture";
  // Plain text under a .png name fails to read.
  EXPECT_FALSE(ReadPng(text));
  std::filesystem::remove(text);
  const std::string bmp = TempPath("bitmap.png");
  const Bytes bmpData = EncodeBmp24(SixColours());
  std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(bmpData.data()),
                                              static_cast<std::streamsize>(bmpData.size()));
  // Bitmap bytes named .png are not read by ReadPng.
  EXPECT_FALSE(ReadPng(bmp));
  std::filesystem::remove(bmp);
  // An empty bitmap and a path inside a folder that does not exist both fail to write.
  EXPECT_FALSE(WritePng(Bitmap(), TempPath("empty.png")));
  EXPECT_FALSE(WritePng(Bitmap(2, 2), TempPath("no-such-folder/x.png")));
}

// --- caption text ------------------------------------------------------------------

Rect InkBox(const Bitmap& b, Pixel background = 0) {
  // Starts inverted so the first inked pixel sets all four sides; right and bottom end one past
  // the last inked column and row.
  Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      if (b.At(x, y) == background) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  // With nothing inked the box stays inverted and is reported as an empty Rect.
  return box.IsEmpty() ? Rect{} : box;
}

int CountPixels(const Bitmap& b, Pixel colour) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y) {
    // Adds the comparison's result, 0 or 1, per pixel.
    for (int x = 0; x < b.Width(); ++x) n += b.At(x, y) == colour;
  }
  return n;
}

Bitmap Drawn(const FontSpec& font, const std::string& text, int w = 300, int h = 80, int x = 10,
             int y = 10) {
  // A new bitmap is all zero, black, as EmptyTextAndSizes counts.
  Bitmap b(w, h);
  DrawText(b, x, y, font, text);
  return b;
}

// colorRef is a Windows COLORREF, 0x00BBGGRR, not a Pixel.
FontSpec Font(uint32_t colorRef = 0xFFFFFF, int sizePt = 12) {
  FontSpec f;
  f.name = "Verdana";
  f.sizePt = sizePt;
  f.color = colorRef;
  return f;
}

TEST(WinCaptionText, ColourIsBgrColorRefAndXBytesStayZero) {
  // 0x00BBGGRR: 0x0000FF is red, 0xFF0000 blue.
  const std::pair<uint32_t, Pixel> cases[] = {
      {0x0000FF, 0xFF0000}, {0x00FF00, 0x00FF00}, {0xFF0000, 0x0000FF}, {0xFFFFFF, 0xFFFFFF}};
  for (const auto& [colorRef, pixel] : cases) {
    // At 20 points each colour shows more than 20 full-strength pixels.
    const Bitmap b = Drawn(Font(colorRef, 20), "Hello Il|");
    EXPECT_GT(CountPixels(b, pixel), 20) << std::hex << colorRef;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        const Pixel p = b.At(x, y);
        ASSERT_EQ(p >> 24, 0u) << "X byte at " << x << "," << y;
        // Over black, edge pixels may only carry the text colour's own channels: for red 0xFF0000,
        // any green or blue bit fails.
        ASSERT_EQ(p & ~pixel, 0u) << std::hex << "stray channel " << p << " for " << pixel;
      }
    }
  }
}

TEST(WinCaptionText, PointsAreMeasuredAt96DotsPerInch) {
  // A capital H is about 0.73 em high: 12 pt = 16 px em gives 11 or 12 rows.
  const std::pair<int, std::pair<int, int>> cases[] = {{12, {10, 13}}, {24, {21, 25}}, {48, {43, 48}}};
  // 12, 24 and 48 points are 16, 32 and 64 px, so a capital H is about 11.7, 23.4 and 46.7 rows;
  // each range allows a row or two either way.
  for (const auto& [size, range] : cases) {
    const Rect ink = InkBox(Drawn(Font(0xFFFFFF, size), "H", 200, 120));
    EXPECT_GE(ink.Height(), range.first) << size << " pt";
    EXPECT_LE(ink.Height(), range.second) << size << " pt";
  }
  const int w12 = TextWidth(Font(0xFFFFFF, 12), "Lantern slide show");
  const int w24 = TextWidth(Font(0xFFFFFF, 24), "Lantern slide show");
  EXPECT_GT(w12, 80);
  // Doubling the size roughly doubles the width, within 6 pixels.
  EXPECT_NEAR(w24, 2 * w12, 6);
  // One more character widens the text.
  EXPECT_GT(TextWidth(Font(), "Lantern slide show!"), w12);
}

TEST(WinCaptionText, CellTopLeftIsThePosition) {
  const FontSpec f = Font(0xFFFFFF, 16);
  const Bitmap a = Drawn(f, "Hg", 200, 80, 0, 0);
  const Bitmap b = Drawn(f, "Hg", 200, 80, 17, 9);
  const Rect ia = InkBox(a);
  // Moving the drawing point moves the ink box by the same amount.
  EXPECT_EQ(InkBox(b), ia.Offset(17, 9));
  // Compares every pixel that stays inside the bitmap after the (17, 9) shift, so drawing
  // elsewhere is a pure translation.
  for (int y = 0; y + 9 < 80; ++y) {
    for (int x = 0; x + 17 < 200; ++x) ASSERT_EQ(b.At(x + 17, y + 9), a.At(x, y));
  }
  // The cell's top holds the ascent: a capital starts a few rows below it,
  // and the ink stays inside the measured width.
  EXPECT_GE(ia.top, 1);
  // At 16 points the em is about 21 px; above a capital H lie between 1 and 8 rows of the cell.
  EXPECT_LE(ia.top, 8);
  EXPECT_GE(ia.left, 0);
  // Allows one column of ink beyond the measured width.
  EXPECT_LE(ia.right, TextWidth(f, "Hg") + 1);
}

TEST(WinCaptionText, EdgesBlendWithWhatLiesBeneath) {
  // A mid-tone, 0x336699, so blended pixels can be told from both the background and white.
  Bitmap b(200, 60);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) b.Set(x, y, 0x336699);
  }
  DrawText(b, 5, 5, Font(0xFFFFFF, 14), "a b");
  // No background box: between and around the letters the picture shows.
  EXPECT_EQ(b.At(5, 5), 0x336699u);
  // The drawing point itself stays background, and fewer than 400 pixels change for three
  // characters.
  EXPECT_GT(CountPixels(b, 0x336699), 200 * 60 - 400);
  EXPECT_GT(CountPixels(b, 0xFFFFFF), 5);
  // Edge pixels lie between the picture and the text colour.
  int between = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Pixel p = b.At(x, y);
      if (p == 0x336699 || p == 0xFFFFFF) continue;
      ++between;
      // Blending toward white only raises each channel: blue stays at or above 0x99 and red at or
      // above 0x33.
      EXPECT_GE(p & 0xFF, 0x99u);
      EXPECT_GE((p >> 16) & 0xFF, 0x33u);
    }
  }
  EXPECT_GT(between, 0);
}

TEST(WinCaptionText, EachStyleChangesTheDrawing) {
  // Each entry turns on one style in a copy of the plain font.
  const std::pair<const char*, void (*)(FontSpec&)> cases[] = {
      {"bold", [](FontSpec& f) { f.bold = true; }},
      {"italic", [](FontSpec& f) { f.italic = true; }},
      {"underline", [](FontSpec& f) { f.underline = true; }},
      {"strikeOut", [](FontSpec& f) { f.strikeOut = true; }},
  };
  const Bitmap plain = Drawn(Font(), "Caption text");
  for (const auto& [name, apply] : cases) {
    FontSpec f = Font();
    apply(f);
    // Any style must change at least one pixel.
    EXPECT_FALSE(Drawn(f, "Caption text") == plain) << name;
  }
  FontSpec bold = Font();
  bold.bold = true;
  // Bold glyphs advance further than regular ones.
  EXPECT_GT(TextWidth(bold, "Caption text"), TextWidth(Font(), "Caption text"));
}

// The longest run of non-black pixels along any row, with rowOut set to the row where that run was
// first reached; rowOut is untouched when nothing is inked.
int LongestRowRun(const Bitmap& b, int* rowOut) {
  int best = 0;
  for (int y = 0; y < b.Height(); ++y) {
    int run = 0;
    for (int x = 0; x < b.Width(); ++x) {
      run = b.At(x, y) != 0 ? run + 1 : 0;
      if (run > best) {
        best = run;
        *rowOut = y;
      }
    }
  }
  return best;
}

TEST(WinCaptionText, UnderlineAndStrikeOutAreLinesAcrossTheText) {
  // Lower-case i has only vertical strokes, so the plain runs stay under a quarter of the width,
  // while a line across the text reaches nine tenths.
  const std::string text = "i i i i i i i i";  // no long horizontal strokes of its own
  FontSpec f = Font(0xFFFFFF, 16);
  const int width = TextWidth(f, text);
  const Bitmap plain = Drawn(f, text);
  // The plain text's ink box gives the letters' top and bottom to place the lines against.
  const Rect ink = InkBox(plain);
  int row = 0;
  EXPECT_LT(LongestRowRun(plain, &row), width / 4);

  f.underline = true;
  EXPECT_GE(LongestRowRun(Drawn(f, text), &row), width * 9 / 10);
  // The underline's row must lie at or below two rows above the bottom of the letters.
  EXPECT_GE(row, ink.bottom - 2) << "underline below the baseline";

  f.underline = false;
  f.strikeOut = true;
  EXPECT_GE(LongestRowRun(Drawn(f, text), &row), width * 9 / 10);
  // The strike-out row lies more than 2 rows inside the letters' top.
  EXPECT_GT(row, ink.top + 2);
  EXPECT_LT(row, ink.bottom - 2) << "strike-out through the letters";
}

TEST(WinCaptionText, ChineseHasGlyphsAndIsDrawn) {
  const std::string chinese = "\xE5\xB1\x8F\xE5\xB9\x95\xE4\xBF\x9D\xE6\x8A\xA4";  // 屏幕保护
  // A count of zero means every character has a glyph, from the named font or another.
  EXPECT_EQ(MissingGlyphCount(Font(), chinese), 0);
  EXPECT_EQ(MissingGlyphCount(Font(), "Caption"), 0);
  // An unassigned code point has no glyph anywhere: the count can fail.
  EXPECT_EQ(MissingGlyphCount(Font(), "a\xCD\xB8"), 1);  // U+0378

  // colorRef 0x00FFFF is red 0xFF, green 0xFF, blue 0: yellow, 0xFFFF00 as a Pixel.
  const Bitmap b = Drawn(Font(0x00FFFF, 16), chinese);  // yellow
  EXPECT_GT(CountPixels(b, 0xFFFF00), 30);
  // Four square characters: each about one em (21 px at 16 pt) wide.
  EXPECT_NEAR(TextWidth(Font(0x00FFFF, 16), chinese), 4 * 21, 8);
  // Mixed with Latin text, on one baseline within one line's height.
  const Rect ink = InkBox(Drawn(Font(0xFFFFFF, 16), "Ab" + chinese));
  // At about 21 px per em, Latin and Chinese ink together must fit within 28 rows, so they share a
  // baseline.
  EXPECT_LE(ink.Height(), 28);
}

TEST(WinCaptionText, InvalidUtf8IsReadAsGb18030) {
  const std::string gbk = "\xC6\xC1\xC4\xBB";          // 屏幕 in GB18030
  const std::string utf8 = "\xE5\xB1\x8F\xE5\xB9\x95";  // 屏幕 in UTF-8
  // The bytes are not valid UTF-8, so they are read as GB18030 and must measure and draw exactly
  // like the UTF-8 form.
  EXPECT_EQ(TextWidth(Font(), gbk), TextWidth(Font(), utf8));
  EXPECT_TRUE(Drawn(Font(), gbk) == Drawn(Font(), utf8));
}

TEST(WinCaptionText, UnknownAndChineseFontNamesFallBack) {
  const std::string chinese = "\xE5\xB1\x8F\xE5\xB9\x95";
  // Two non-ASCII names, an unknown name and an empty one: each must still cover Chinese and
  // measure Latin text at an ordinary width.
  for (const char* name : {"\xCB\xCE\xCC\xE5", "\xE5\xAE\x8B\xE4\xBD\x93", "No Such Font", ""}) {
    FontSpec f = Font();
    f.name = name;
    EXPECT_EQ(MissingGlyphCount(f, chinese), 0) << name;
    EXPECT_GT(TextWidth(f, "Caption"), 30) << name;
  }
}

TEST(WinCaptionText, CutByTheBitmapWherePlaced) {
  const FontSpec f = Font(0xFFFFFF, 20);
  // Partly off the top-left, partly off the bottom-right, far off the left, and near the int
  // limits, where adding the text's extent could overflow; (5, 5) lies inside.
  const std::pair<int, int> places[] = {{-15, -12}, {180, 40}, {-1000, 5}, {INT_MAX - 5, 0},
                                        {0, INT_MIN + 3}, {5, 5}};
  for (const auto& [x, y] : places) {
    const Bitmap b = Drawn(f, "Clipped caption", 200, 50, x, y);
    // Every placement must leave the top bytes clear.
    EXPECT_TRUE(AllXBytesZero(b)) << x << "," << y;
  }
  // Partly visible: some of the caption is still drawn.
  EXPECT_GT(CountPixels(Drawn(f, "Clipped caption", 200, 50, -15, -12), 0xFFFFFF), 10);
  // Wholly to the left: no pixel changes.
  EXPECT_EQ(CountPixels(Drawn(f, "Clipped caption", 200, 50, -1000, 5), 0), 200 * 50);
}

TEST(WinCaptionText, EmptyTextAndSizes) {
  EXPECT_EQ(TextWidth(Font(), ""), 0);
  // Empty text draws nothing, so every pixel stays 0.
  EXPECT_EQ(CountPixels(Drawn(Font(), ""), 0), 300 * 80);
  // Size 0 is the default 12 points; a negative size its magnitude; sizes
  // stop at 2000 points.
  EXPECT_EQ(TextWidth(Font(0xFFFFFF, 0), "Size"), TextWidth(Font(0xFFFFFF, 12), "Size"));
  EXPECT_EQ(TextWidth(Font(0xFFFFFF, -20), "Size"), TextWidth(Font(0xFFFFFF, 20), "Size"));
  EXPECT_EQ(TextWidth(Font(0xFFFFFF, 5000), "S"), TextWidth(Font(0xFFFFFF, 2000), "S"));
  // Text ends at a NUL, as a caption string does.
  EXPECT_EQ(TextWidth(Font(), std::string("Size\0more", 9)), TextWidth(Font(), "Size"));
}

}  // namespace
}  // namespace ls
