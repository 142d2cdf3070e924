#pragma once
// gdk-pixbuf pictures for the Linux decoders and converters: loading data
// into a pixbuf and copying between pixbufs and bitmaps.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/graphics/Bitmap.h"

namespace ls::picture_detail {

struct PixbufUnref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// What the fourth byte of a pixel means.
enum class Alpha {
  kBlend,   // coverage: blended over the background colour
  kIgnore,  // unused (Windows bitmaps are drawn opaque whatever it holds)
};

// Feeds the whole data to the loader of `type` (nullptr: the loader is
// chosen by the data's content). With a size above 0 the loader renders at
// that size (metafiles have none of their own in pixels). Nothing when the
// loader fails or reports data that ended early.
PixbufPtr LoadPixbuf(std::span<const uint8_t> data, const char* type, int width = 0,
                     int height = 0);

// Copies a pixbuf of 8-bit samples into a bitmap; nothing for other pixbufs
// and above the pixel limit.
std::optional<Bitmap> BitmapFromPixbuf(GdkPixbuf* pixbuf, Alpha alphaUse, Pixel background);

}  // namespace ls::picture_detail
