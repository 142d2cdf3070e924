// How pack prepares pictures: JPEG turned upright without loss, formats the
// player does not read converted, files typed by their content, large
// pictures scaled down.
#include "package/PackPictures.h"

#include <gtest/gtest.h>

#include "package/PackageWriter.h"
#include "platform/graphics/Orientation.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureConvert.h"
#include "tests/support/Exif.h"
#include "tests/support/Jpeg.h"
#include "tests/support/Pictures.h"

namespace ls {
namespace {

using test::Bytes;

// A picture whose every pixel differs from its neighbours: a turn or a mirror
// shows in every one of them. (x, y) in the low and middle bytes.
Bitmap Ramp(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Set(x, y, static_cast<Pixel>((x * 255 / w) << 16 | (y * 255 / h) << 8 | 128));
  return b;
}

int MaxChannelDifference(const Bitmap& a, const Bitmap& b) {
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((a.At(x, y) >> shift) & 0xFF) -
                                         static_cast<int>((b.At(x, y) >> shift) & 0xFF)));
  return worst;
}

Bitmap Decoded(const PackedPicture& p) {
  std::optional<Bitmap> b = LoadPictureMemory(p.bytes, p.type);
  EXPECT_TRUE(b.has_value()) << p.type;
  return b ? *b : Bitmap();
}

class PackPicturesTest : public ::testing::TestWithParam<int> {};

// Every orientation: the packed JPEG carries orientation 1 and shows what
// the player showed of the original, to the rounding of the decoder.
TEST_P(PackPicturesTest, JpegIsTurnedUprightWithoutLoss) {
  const int orientation = GetParam();
  const Bytes original = test::WithSegment(test::EncodeBaselineJpeg(Ramp(48, 32), 95),
                                           test::ExifSegment(static_cast<uint16_t>(orientation),
                                                             orientation % 2 ? test::ByteOrder::kIntel
                                                                             : test::ByteOrder::kMotorola));
  const PackedPicture packed = PreparePicture("/x/photo.jpg", original, PictureRole::kSlide, {});
  ASSERT_TRUE(packed.rewritten);
  EXPECT_EQ(packed.type, ".jpg");
  EXPECT_EQ(JpegExifOrientation(packed.bytes), 1);
  ASSERT_EQ(packed.notes.size(), 1u);
  EXPECT_NE(packed.notes[0].find("upright without loss"), std::string::npos) << packed.notes[0];
  const Bitmap shown = *LoadPictureMemory(original, ".jpg");
  const Bitmap now = Decoded(packed);
  ASSERT_EQ(now.Width(), shown.Width());
  ASSERT_EQ(now.Height(), shown.Height());
  EXPECT_LE(MaxChannelDifference(now, shown), 2);
}

INSTANTIATE_TEST_SUITE_P(Orientations, PackPicturesTest, ::testing::Range(2, 9));

TEST(PackPictures, PartialBlocksThatATurnBringsToTheTopLeftAreTrimmed) {
  // 20 x 12 stored in 8 x 8 blocks (4:4:4): turned a quarter clockwise, the
  // 4 rows of the partial bottom block row would become the left edge.
  const Bytes original = test::WithSegment(test::EncodeBaselineJpeg(Ramp(20, 12), 95),
                                           test::ExifSegment(6, test::ByteOrder::kIntel));
  const PackedPicture packed = PreparePicture("p.jpg", original, PictureRole::kSlide, {});
  const Bitmap now = Decoded(packed);
  EXPECT_EQ(now.Width(), 8);
  EXPECT_EQ(now.Height(), 20);
  const Bitmap shown = *LoadPictureMemory(original, ".jpg");  // 12 x 20
  Bitmap kept(8, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 8; ++x) kept.Set(x, y, shown.At(x + 4, y));
  EXPECT_LE(MaxChannelDifference(now, kept), 2);
}

TEST(PackPictures, PlayablePicturesAreKeptByteForByteUnderTheTypeOfTheirContent) {
  const Bytes jpeg = test::EncodeBaselineJpeg(test::Quadrants(16, 16), 90);
  const Bytes bmp = test::SolidBmp(4, 4, 0x102030);
  const Bytes gif = test::EncodeGif(2, 1, {0xFF0000, 0x00FF00}, {0, 1});
  const Bytes noise = test::ToBytes(test::Noise(300, 7));
  struct Case {
    std::string name;
    const Bytes& data;
    std::string type;
    size_t notes;
  };
  const Case cases[] = {
      {"a.JPG", jpeg, ".JPG", 0},  {"a.jpeg", jpeg, ".jpeg", 0}, {"a.bmp", jpeg, ".jpg", 1},
      {"a.jpg", bmp, ".bmp", 1},   {"a.gif", gif, ".gif", 0},    {"a.bmp", gif, ".gif", 1},
      // Not a picture at all, under a name the player reads: as it was (the
      // show skips it, as it always did).
      {"a.jpg", noise, ".jpg", 0}, {"noext", noise, "", 0},
      // Without an extension the slides' loader reads a bitmap only.
      {"noext", bmp, "", 0},       {"noext", jpeg, ".jpg", 1},
  };
  for (const Case& c : cases) {
    const PackedPicture packed = PreparePicture("/m/" + c.name, c.data, PictureRole::kSlide, {});
    EXPECT_FALSE(packed.rewritten) << c.name;
    EXPECT_EQ(packed.type, c.type) << c.name;
    EXPECT_EQ(packed.notes.size(), c.notes) << c.name;
  }
}

TEST(PackPictures, PicturesThePlayerCannotShowAreConverted) {
  // Four colours, opaque: exact, as a bitmap.
  std::vector<uint32_t> card;
  for (int i = 0; i < 64; ++i) card.push_back(0xFF000000u | (i % 4 == 0 ? 0xFF0000u : i % 4 == 1 ? 0x00FF00u : i % 4 == 2 ? 0x0000FFu : 0xFFFFFFu));
  // Half transparent: composed over the background colour.
  std::vector<uint32_t> clear(64, 0x00FF0000u);
  for (int i = 0; i < 32; ++i) clear[i] = 0xFF00FF00u;
  // A photograph-like ramp of 4096 colours: JPEG.
  std::vector<uint32_t> ramp;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ramp.push_back(0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 77);
  const Bytes icon = test::EncodeIcon({{8, 8, clear}});
  PictureRules rules;
  rules.background = 0x336699;

  const PackedPicture a = PreparePicture("card.png", test::EncodePng(8, 8, card), PictureRole::kSlide, rules);
  EXPECT_EQ(a.type, ".bmp");
  EXPECT_EQ(Decoded(a).At(1, 0), 0x00FF00u);
  ASSERT_EQ(a.notes.size(), 1u);
  EXPECT_EQ(a.notes[0], "card.png: PNG converted to BMP (at most 256 colours)");

  const PackedPicture b = PreparePicture("clear.png", test::EncodePng(8, 8, clear), PictureRole::kSlide, rules);
  EXPECT_EQ(b.type, ".bmp");
  EXPECT_EQ(Decoded(b).At(0, 0), 0x00FF00u);
  EXPECT_EQ(Decoded(b).At(0, 7), 0x336699u);
  EXPECT_NE(b.notes.at(0).find("transparent"), std::string::npos);

  const PackedPicture c = PreparePicture("ramp.png", test::EncodePng(64, 64, ramp), PictureRole::kSlide, rules);
  EXPECT_EQ(c.type, ".jpg");
  EXPECT_EQ(c.notes.at(0), "ramp.png: PNG converted to JPEG (quality 92)");
  const Bitmap photo = Decoded(c);
  EXPECT_LE(MaxChannelDifference(photo, *LoadPictureMemory(EncodeBmp(photo), ".bmp")), 0);
  EXPECT_NEAR(static_cast<int>((photo.At(40, 20) >> 16) & 0xFF), 160, 6);

  // An icon is a slide's undoing but the splash's loader reads it.
  const PackedPicture slideIcon = PreparePicture("i.ico", icon, PictureRole::kSlide, rules);
  EXPECT_EQ(slideIcon.type, ".bmp");
  EXPECT_EQ(Decoded(slideIcon).At(0, 7), 0x336699u);
  const PackedPicture splashIcon = PreparePicture("i.ico", icon, PictureRole::kGeneral, rules);
  EXPECT_FALSE(splashIcon.rewritten);
  EXPECT_EQ(splashIcon.type, ".ico");
}

TEST(PackPictures, APictureNoDecoderReadsIsRefusedByName) {
  for (const std::string name : {"broken.png", "odd.webp", "x.tiff"}) {
    try {
      PreparePicture("/m/" + name, test::ToBytes(test::Noise(500, 3)), PictureRole::kSlide, {});
      ADD_FAILURE() << name;
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

TEST(PackPictures, MaxSizeScalesLargerPicturesDownUpright) {
  PictureRules rules;
  rules.maxWidth = 50;
  rules.maxHeight = 50;
  // Stored 100 x 200 lying on its side (orientation 6): upright 200 x 100.
  const Bytes sideways = test::WithSegment(test::EncodeBaselineJpeg(Ramp(100, 200), 95),
                                           test::ExifSegment(6, test::ByteOrder::kIntel));
  const PackedPicture a = PreparePicture("big.jpg", sideways, PictureRole::kSlide, rules);
  const Bitmap small = Decoded(a);
  EXPECT_EQ(small.Width(), 50);
  EXPECT_EQ(small.Height(), 25);
  EXPECT_EQ(a.notes.at(0), "big.jpg: scaled from 200x100 to 50x25");
  // Upright: the stored picture's top-left (dark red, dark green) ends at the top right.
  const Bitmap upright = *LoadPictureMemory(sideways, ".jpg");
  const Bitmap reference = *ScalePicture(upright, 50, 25);
  EXPECT_LE(MaxChannelDifference(small, reference), 8);

  const PackedPicture b = PreparePicture("big.bmp", test::SolidBmp(120, 60, 0x204060), PictureRole::kSlide, rules);
  EXPECT_EQ(b.type, ".bmp");
  EXPECT_EQ(Decoded(b).Width(), 50);
  EXPECT_EQ(Decoded(b).Height(), 25);
  EXPECT_EQ(Decoded(b).At(10, 10), 0x204060u);

  // Within the box: untouched.
  const PackedPicture c = PreparePicture("s.jpg", test::EncodeBaselineJpeg(Ramp(50, 40), 90), PictureRole::kSlide, rules);
  EXPECT_FALSE(c.rewritten);
  EXPECT_TRUE(c.notes.empty());
}

}  // namespace
}  // namespace ls
