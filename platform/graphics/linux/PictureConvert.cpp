// Picture conversion for the packer on Linux: libjpeg-turbo's TurboJPEG API
// for the lossless transform and for encoding, gdk-pixbuf's loaders (the
// format found from the data) and its scaler.

#include "platform/graphics/PictureConvert.h"

#include <turbojpeg.h>

#include <memory>

#include "platform/graphics/Orientation.h"
#include "platform/graphics/PictureChecks.h"
#include "platform/graphics/linux/Pixbuf.h"

namespace ls {

namespace {

using picture_detail::Alpha;
using picture_detail::PixbufPtr;

struct TjDestroy {
  void operator()(void* h) const { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, TjDestroy>;

// A buffer that TurboJPEG allocated.
struct TjBuffer {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  ~TjBuffer() { tjFree(data); }
  std::vector<uint8_t> Take() const { return std::vector<uint8_t>(data, data + size); }
};

// The transform that shows each EXIF orientation upright (index 1 to 8).
constexpr int kUprightTransform[9] = {TJXOP_NONE,      TJXOP_NONE,  TJXOP_HFLIP,
                                      TJXOP_ROT180,    TJXOP_VFLIP, TJXOP_TRANSPOSE,
                                      TJXOP_ROT90,     TJXOP_TRANSVERSE, TJXOP_ROT270};

bool HasTransparency(GdkPixbuf* pixbuf) {
  if (!gdk_pixbuf_get_has_alpha(pixbuf) || gdk_pixbuf_get_n_channels(pixbuf) != 4 ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return false;
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    const guint8* row = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      if (row[4 * x + 3] != 255) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<PictureDimensions> JpegStoredSize(std::span<const uint8_t> jpeg) {
  TjHandle handle(tjInitDecompress());
  if (!handle) return std::nullopt;
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                          &colorspace) != 0) {
    return std::nullopt;
  }
  return PictureDimensions{width, height};
}

std::optional<std::vector<uint8_t>> UprightJpegLossless(std::span<const uint8_t> jpeg) {
  const int orientation = JpegExifOrientation(jpeg).value_or(1);
  if (orientation < 2 || orientation > 8) return std::nullopt;
  TjHandle handle(tjInitTransform());
  if (!handle) return std::nullopt;
  tjtransform transform{};
  transform.op = kUprightTransform[orientation];
  // Partial blocks that the turn would bring to the top or the left edge
  // cannot be moved without decoding: they are cut off.
  transform.options = TJXOPT_TRIM;
  TjBuffer out;
  // Every marker is copied (EXIF included); a warning means damaged data,
  // which is not written again.
  if (tjTransform(handle.get(), jpeg.data(), jpeg.size(), 1, &out.data, &out.size, &transform,
                  TJFLAG_STOPONWARNING) != 0 ||
      out.size == 0) {
    return std::nullopt;
  }
  std::vector<uint8_t> upright = out.Take();
  SetJpegExifOrientation(upright, 1);
  return upright;
}

std::optional<DecodedPicture> DecodeAnyPicture(std::span<const uint8_t> data, Pixel background) {
  if (data.empty()) return std::nullopt;
  PixbufPtr pixbuf = picture_detail::LoadPixbuf(data, nullptr);
  if (!pixbuf) return std::nullopt;
  // TIFF and PNG files may carry an orientation too.
  if (GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf.get())) {
    pixbuf.reset(upright);
  }
  std::optional<Bitmap> bitmap =
      picture_detail::BitmapFromPixbuf(pixbuf.get(), Alpha::kBlend, background);
  if (!bitmap) return std::nullopt;
  return DecodedPicture{std::move(*bitmap), HasTransparency(pixbuf.get())};
}

std::optional<Bitmap> ScalePicture(const Bitmap& picture, int width, int height) {
  if (picture.IsEmpty() || width <= 0 || height <= 0 ||
      picture_checks::TooManyPixels(width, height)) {
    return std::nullopt;
  }
  PixbufPtr source(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, picture.Width(), picture.Height()));
  if (!source) return std::nullopt;
  const int stride = gdk_pixbuf_get_rowstride(source.get());
  guint8* pixels = gdk_pixbuf_get_pixels(source.get());
  for (int y = 0; y < picture.Height(); ++y) {
    guint8* d = pixels + static_cast<size_t>(y) * stride;
    const Pixel* s = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x, d += 3) {
      d[0] = static_cast<guint8>(s[x] >> 16);
      d[1] = static_cast<guint8>(s[x] >> 8);
      d[2] = static_cast<guint8>(s[x]);
    }
  }
  // Bilinear in gdk-pixbuf integrates over each target pixel's area when
  // reducing, so no source pixel is passed over.
  PixbufPtr scaled(gdk_pixbuf_scale_simple(source.get(), width, height, GDK_INTERP_BILINEAR));
  if (!scaled) return std::nullopt;
  return picture_detail::BitmapFromPixbuf(scaled.get(), Alpha::kIgnore, 0);
}

std::optional<std::vector<uint8_t>> EncodeJpeg(const Bitmap& picture, int quality) {
  if (picture.IsEmpty()) return std::nullopt;
  TjHandle handle(tjInitCompress());
  if (!handle) return std::nullopt;
  TjBuffer out;
  if (tjCompress2(handle.get(), reinterpret_cast<const unsigned char*>(picture.Data()),
                  picture.Width(), static_cast<int>(picture.StrideBytes()), picture.Height(),
                  TJPF_BGRX, &out.data, &out.size, TJSAMP_420, quality, TJFLAG_ACCURATEDCT) != 0) {
    return std::nullopt;
  }
  return out.Take();
}

}  // namespace ls
