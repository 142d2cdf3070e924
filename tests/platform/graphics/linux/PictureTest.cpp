// The Linux decoders (libjpeg-turbo, gdk-pixbuf and its metafile loader):
// what they add to the picture contract.

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/graphics/PictureCases.h"
#include "tests/support/linux/LibraryEncoders.h"

namespace ls::test {
namespace {

std::vector<DecodeCase> LinuxDecodeCases() {
  return {
      // libjpeg's own files, beside those of the test kit's writer.
      {"JpegWrittenByLibjpeg", [] { return EncodeJpeg(Quadrants(32, 32)); }, ".jpg", 32, 32,
       QuadrantProbes(32, 32), 8},
      {"JpegProgressiveWrittenByLibjpeg",
       [] { return EncodeJpeg(Quadrants(32, 32), 95, JpegKind::kProgressive); }, ".jpg", 32, 32,
       QuadrantProbes(32, 32), 8},
      // libwmf fills a rectangle up to its last column and row.
      {"MetafileToTheLastPixel", [] { return EncodeWmf(80, 40, 192, kRed, kBlue); }, ".wmf", 40, 20,
       {{2, 2, kRed}, {17, 17, kRed}, {22, 2, kBlue}, {39, 19, kBlue}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Linux, PictureDecode, testing::ValuesIn(LinuxDecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An end-of-image marker in the middle of the entropy-coded data: libjpeg
// stops short of the picture's rows (WIC fills them in, and passes).
Bytes JpegWithMarkerInScan() {
  Bytes b = NoisyJpeg();
  const size_t at = b.size() * 2 / 3;
  b[at] = 0xFF;
  b[at + 1] = 0xD9;
  return b;
}

std::vector<RefuseCase> LinuxRefuseCases() { return {{"JpegMarkerInScan", JpegWithMarkerInScan, ".jpg"}}; }

INSTANTIATE_TEST_SUITE_P(Linux, PictureRefuse, testing::ValuesIn(LinuxRefuseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Over 100 million pixels: refused whole, accepted once reduced below the
// limit, so the refusal comes from the size and not from the data. Made row
// by row by libjpeg: too large to hold as a bitmap.
TEST(JpegLimit, OverLimitRefusedUnlessReduced) {
  const Bytes data = EncodeGreyJpeg(10016, 10000, [](int x, int y) {
    return static_cast<uint8_t>((x / 1024 + y / 1024) % 2 ? 200 : 40);
  });
  PictureError error = PictureError::kNone;
  EXPECT_FALSE(LoadPictureMemory(data, ".jpg", &error).has_value());
  EXPECT_EQ(error, PictureError::kUndecodable);

  PictureLoadOptions options;
  options.fitWidth = 1920;
  options.fitHeight = 1080;
  const std::optional<Bitmap> b = LoadPictureMemory(data, ".jpg", &error, options);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->Width(), 2504);
  EXPECT_EQ(b->Height(), 2500);
  EXPECT_LE(ChannelDistance(b->At(10, 10), 0x282828), 4);
  EXPECT_LE(ChannelDistance(b->At(300, 10), 0xC8C8C8), 4);
}

}  // namespace
}  // namespace ls::test
