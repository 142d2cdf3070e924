#pragma once
// JPEG files for the picture tests, the same bytes on every system: a
// baseline writer of our own, and three small files of the kinds it does not
// write (progressive, grey, Adobe CMYK), made once with libjpeg and kept as
// bytes.

#include "platform/graphics/Bitmap.h"
#include "tests/support/Bytes.h"

namespace ls::test {

// A baseline JFIF file of the bitmap: 4:4:4 YCbCr, so that colour edges stay
// sharp, the standard tables scaled to `quality` (1 to 100) as libjpeg does.
Bytes EncodeBaselineJpeg(const Bitmap& picture, int quality = 95);

// 16 x 16 quadrants red, green, blue, white at quality 90, full colour
// resolution: progressive; grey (from the green channel: red and blue
// quadrants black); CMYK with an Adobe marker (inverted inks).
Bytes ProgressiveJpegSample();
Bytes GreyJpegSample();
Bytes CmykAdobeJpegSample();

}  // namespace ls::test
