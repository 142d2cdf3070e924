// Picture conversion is the packer's, and the packer runs on Linux: the
// Windows build has no converter, and every conversion gives nothing.

#include "platform/graphics/PictureConvert.h"

namespace ls {

std::optional<PictureDimensions> JpegStoredSize(std::span<const uint8_t>) { return std::nullopt; }

std::optional<std::vector<uint8_t>> UprightJpegLossless(std::span<const uint8_t>) {
  return std::nullopt;
}

std::optional<DecodedPicture> DecodeAnyPicture(std::span<const uint8_t>, Pixel) {
  return std::nullopt;
}

std::optional<Bitmap> ScalePicture(const Bitmap&, int, int) { return std::nullopt; }

std::optional<std::vector<uint8_t>> EncodeJpeg(const Bitmap&, int) { return std::nullopt; }

}  // namespace ls
