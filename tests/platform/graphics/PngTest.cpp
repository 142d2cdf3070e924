// PNG files as the tool and the tests write and read them, the same on every
// system.

#include "platform/graphics/Png.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/Pictures.h"
#include "tests/support/Sandbox.h"

namespace ls::test {
namespace {

// Path places each named file inside box_, this test's own sandbox.
class PngFiles : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return box_.Path(name); }
  Sandbox box_;
};

TEST_F(PngFiles, RoundTripKeepsColoursAndClearsTheFourthByte) {
  Bitmap b(7, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      b.Set(x, y, 0xAB000000u | static_cast<Pixel>((x * 37) << 16 | (y * 91) << 8 | (x + y * 7)));
  ASSERT_TRUE(WritePng(b, Path("a.png")));
  const std::optional<Bitmap> back = ReadPng(Path("a.png"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Width(), 7);
  ASSERT_EQ(back->Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(back->At(x, y), b.At(x, y) & 0x00FFFFFFu) << x << "," << y;
}

TEST_F(PngFiles, WrittenFileIsAnOpaqueRgbPng) {
  ASSERT_TRUE(WritePng(Quadrants(4, 4), Path("rgb.png")));
  // A PNG opens with an 8-byte signature and the IHDR chunk: its length, type, width and height
  // take bytes 8 to 23, so bit depth is byte 24 and colour type byte 25.
  const std::string head = ReadFile(Path("rgb.png")).substr(0, 26);
  ASSERT_EQ(head.size(), 26u);
  EXPECT_EQ(head.substr(1, 3), "PNG");
  EXPECT_EQ(head[24], 8);  // bits per sample
  EXPECT_EQ(head[25], 2);  // colour type: RGB, no alpha
}

TEST_F(PngFiles, TransparentPictureReadsAsOverBlack) {
  // Transparent white, opaque blue, half-transparent red.
  WriteFile(Path("alpha.png"), EncodePng(3, 1, {0x00FFFFFFu, 0xFF0000FFu, 0x80FF0000u}));
  const std::optional<Bitmap> b = ReadPng(Path("alpha.png"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->At(0, 0), 0x00000000u);
  EXPECT_EQ(b->At(1, 0), 0x000000FFu);
  // Alpha scales each channel over black: red 0xFF at alpha 0x80 reads as 0x80, and alpha 0 reads
  // as black.
  EXPECT_EQ(b->At(2, 0), 0x00800000u);
}

TEST_F(PngFiles, FailuresAreReported) {
  EXPECT_FALSE(ReadPng(Path("missing.png")));
  std::ofstream(Path("text.png")) << "not a picture";
  EXPECT_FALSE(ReadPng(Path("text.png")));
  WriteFile(Path("bitmap.png"), EncodeBmp24(Quadrants(3, 2)));
  EXPECT_FALSE(ReadPng(Path("bitmap.png")));
  EXPECT_FALSE(WritePng(Bitmap(), Path("empty.png")));
  EXPECT_FALSE(WritePng(Bitmap(2, 2), Path("no-such-folder/x.png")));
}

}  // namespace
}  // namespace ls::test
