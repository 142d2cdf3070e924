#pragma once
// The decoders behind LoadPictureMemory, one per format, implemented once per
// system: linux/ (libjpeg-turbo for JPEG, gdk-pixbuf for the others) and
// win32/ (the Windows Imaging Component; metafiles played by GDI). Each
// returns the picture or nothing; none of them throws or aborts on bad data.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/graphics/Picture.h"

namespace ls::picture_detail {

// JPEG, decoded at a reduced scale where options.fit* allow.
std::optional<Bitmap> DecodeJpeg(std::span<const uint8_t> data, const PictureLoadOptions& options);

// Windows bitmap, GIF, icon and placeable metafile, each by the decoder of
// that format only; the headers are checked first (declared size against the
// data, pixel count against kMaxPicturePixels).
std::optional<Bitmap> DecodeBmp(std::span<const uint8_t> data, const PictureLoadOptions& options);
std::optional<Bitmap> DecodeGif(std::span<const uint8_t> data, const PictureLoadOptions& options);
std::optional<Bitmap> DecodeIco(std::span<const uint8_t> data, const PictureLoadOptions& options);
std::optional<Bitmap> DecodeWmf(std::span<const uint8_t> data, const PictureLoadOptions& options);

}  // namespace ls::picture_detail
