// Caption text on Linux: font names resolve through fontconfig.

#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace ls {
namespace {

// Draws at (10,10) on a fresh 300 by 80 bitmap, so two fonts' drawings can be compared pixel for
// pixel.
Bitmap Drawn(const FontSpec& font, const std::string& text) {
  Bitmap b(300, 80);
  DrawText(b, 10, 10, font, text);
  return b;
}

TEST(LinuxCaptionText, VerdanaResolvesToAnInstalledSans) {
  FontSpec verdana;
  verdana.name = "Verdana";
  FontSpec dejavu = verdana;
  dejavu.name = "DejaVu Sans";
  const std::string text = "The quick brown fox 0123";
  // Same width and same pixels: Verdana draws with the DejaVu Sans face.
  EXPECT_EQ(TextWidth(verdana, text), TextWidth(dejavu, text));
  EXPECT_TRUE(Drawn(verdana, text) == Drawn(dejavu, text));
}

}  // namespace
}  // namespace ls
