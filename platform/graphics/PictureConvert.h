#pragma once
// Pictures rewritten for a package, so that every player of the format shows
// them: a JPEG turned upright without loss, pictures of formats the show does
// not read decoded and written again as JPEG or Windows bitmap, large
// pictures scaled down. The packer uses these on Linux; the Windows build
// declares the conversions unavailable (they give nothing there).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace ls {

// A picture format recognised by the first bytes of the data.
enum class PictureFormat {
  kUnknown,  // none of those below (a decoder may still know it)
  kJpeg,
  kGif,
  kBmp,
  kIco,      // icon or cursor directory
  kWmf,      // placeable metafile
  kPng,
  kWebp,
  kTiff,
};
PictureFormat SniffPictureFormat(std::span<const uint8_t> data);
// The extension, with its dot, that names the format (".jpg"); "" for kUnknown.
const char* PictureFormatExtension(PictureFormat format);

// The width and height of a JPEG as stored (before any EXIF turn), from its
// frame header; nothing when the data is no JPEG.
struct PictureDimensions {
  int width = 0;
  int height = 0;
};
std::optional<PictureDimensions> JpegStoredSize(std::span<const uint8_t> jpeg);

// The JPEG turned upright as its EXIF Orientation says, by libjpeg-turbo's
// lossless transform (the coded blocks are rearranged, nothing is decoded),
// with the Orientation set to 1 and every other marker kept. A transform that
// moves a partial block row or column to the top or the left trims it off
// (at most 15 pixels of edge). Nothing when the data is not a JPEG with an
// orientation of 2 to 8, or when it cannot be transformed (damaged data).
std::optional<std::vector<uint8_t>> UprightJpegLossless(std::span<const uint8_t> jpeg);

// A picture read by any decoder the system has (PNG, WebP, TIFF, icons, ...,
// the format recognised from the data), shown upright by its embedded
// orientation and composed over `background`.
struct DecodedPicture {
  Bitmap picture;
  bool transparent = false;  // some pixel was not fully opaque
};
std::optional<DecodedPicture> DecodeAnyPicture(std::span<const uint8_t> data, Pixel background);

// The picture scaled to width x height with area filtering (every source
// pixel counts), for reductions; nothing when it cannot be done.
std::optional<Bitmap> ScalePicture(const Bitmap& picture, int width, int height);

// A baseline JPEG file of the picture, 4:2:0 at `quality` (1 to 100).
std::optional<std::vector<uint8_t>> EncodeJpeg(const Bitmap& picture, int quality);

// An uncompressed 24-bit Windows bitmap file of the picture (rows bottom-up),
// which every bitmap loader reads.
std::vector<uint8_t> EncodeBmp(const Bitmap& picture);

// The number of different colours of the picture, counted up to `limit` + 1
// (a result above `limit` means "more than limit").
int CountColours(const Bitmap& picture, int limit);

}  // namespace ls
