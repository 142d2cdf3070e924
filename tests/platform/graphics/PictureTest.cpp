// Picture loading, the same on every system: decoders chosen by extension,
// damaged and oversized data refused, reduced-scale JPEG decoding.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Orientation.h"
#include "tests/platform/graphics/PictureCases.h"
#include "tests/support/Exif.h"
#include "tests/support/Jpeg.h"
#include "tests/support/Sandbox.h"

namespace ls::test {
namespace {

// 3 x 2: a row of red, green, blue over a row of white, black, grey.
Bitmap SixColours() {
  Bitmap b(3, 2);
  const Pixel colours[] = {kRed, kGreen, kBlue, kWhite, kBlack, 0x808080};
  for (int i = 0; i < 6; ++i) b.Set(i % 3, i / 3, colours[i]);
  return b;
}
std::vector<Probe> SixProbes() {
  return {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {0, 1, kWhite}, {1, 1, kBlack}, {2, 1, 0x808080}};
}

// 2 x 1, 32 bits with a version-5 header whose alpha mask calls the first
// pixel fully transparent: Windows draws bitmaps opaque regardless.
Bytes Bmp32WithAlphaMask() {
  Bytes b = {'B', 'M'};
  PutLe32(b, 14 + 124 + 8);
  PutLe32(b, 0);
  PutLe32(b, 14 + 124);
  PutLe32(b, 124);  // header size
  PutLe32(b, 2);
  PutLe32(b, 1);
  PutLe32(b, 1 | (32u << 16));  // planes, bits per pixel
  PutLe32(b, 3);                // bit fields
  PutLe32(b, 8);
  PutLe32(b, 2835);
  PutLe32(b, 2835);
  PutLe32(b, 0);
  PutLe32(b, 0);
  for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) PutLe32(b, mask);
  PutLe32(b, 0x73524742u);  // sRGB
  b.resize(14 + 124, 0);
  b.insert(b.end(), {0x10, 0x20, 0x30, 0x00, 0x10, 0x20, 0x30, 0xFF});
  return b;
}

Bytes QuadrantsJpeg(int w, int h) { return EncodeBaselineJpeg(Quadrants(w, h)); }

Bytes PngData() { return EncodePng(4, 4, std::vector<uint32_t>(16, 0xFF00FF00u)); }

}  // namespace

Bytes NoisyJpeg() {
  Bitmap b(64, 64);
  uint32_t seed = 12345;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      seed = seed * 1103515245u + 12345u;
      b.Set(x, y, (seed >> 8) & 0xFFFFFF);
    }
  }
  return EncodeBaselineJpeg(b, 90);
}

namespace {

// The frame header of a JPEG rewritten to declare another size.
Bytes JpegDeclaring(Bytes b, unsigned width, unsigned height) {
  for (size_t i = 2; i + 8 < b.size(); ++i) {
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
      b[i + 5] = static_cast<uint8_t>(height >> 8);
      b[i + 6] = static_cast<uint8_t>(height);
      b[i + 7] = static_cast<uint8_t>(width >> 8);
      b[i + 8] = static_cast<uint8_t>(width);
      return b;
    }
  }
  return {};
}

std::vector<DecodeCase> DecodeCases() {
  PictureLoadOptions slide;
  slide.decoders = PictureDecoders::kJpegGifOrBitmap;
  PictureLoadOptions grey;
  grey.background = 0x404040;
  PictureLoadOptions eighth;
  eighth.fitWidth = 2;
  eighth.fitHeight = 2;
  return {
      {"Jpeg", [] { return QuadrantsJpeg(64, 64); }, ".jpg", 64, 64, QuadrantProbes(64, 64), 8},
      {"JpegUpperCase", [] { return QuadrantsJpeg(32, 32); }, ".JPG", 32, 32, QuadrantProbes(32, 32), 8},
      {"JpegLongExtension", [] { return QuadrantsJpeg(48, 16); }, ".Jpeg", 48, 16,
       QuadrantProbes(48, 16), 8},
      {"JpegOddSize", [] { return QuadrantsJpeg(33, 17); }, ".jpeg", 33, 17,
       {{4, 2, kRed}, {30, 2, kGreen}, {4, 15, kBlue}, {30, 15, kWhite}}, 8},
      {"JpegOddSizeUpperCase", [] { return QuadrantsJpeg(67, 35); }, ".JPEG", 67, 35,
       {{4, 2, kRed}, {62, 2, kGreen}, {4, 33, kBlue}, {62, 33, kWhite}}, 8},
      {"JpegProgressive", ProgressiveJpegSample, ".jpg", 16, 16, QuadrantProbes(16, 16), 8},
      {"JpegGrey", GreyJpegSample, ".jpg", 16, 16,
       // Grey from the green byte: red and blue quadrants are black.
       {{4, 4, kBlack}, {12, 4, kWhite}, {4, 12, kBlack}, {12, 12, kWhite}}, 8},
      {"JpegCmykAdobe", CmykAdobeJpegSample, ".jpg", 16, 16, QuadrantProbes(16, 16), 8},
      {"JpegCmykAdobeReduced", CmykAdobeJpegSample, ".jpg", 2, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {0, 1, kBlue}, {1, 1, kWhite}}, 8, eighth},
      // Stray bytes between markers lose nothing: a warning, tolerated.
      {"JpegStrayBytesBeforeScan",
       [] {
         Bytes b = QuadrantsJpeg(32, 32);
         for (size_t i = 2; i + 1 < b.size(); ++i) {
           if (b[i] == 0xFF && b[i + 1] == 0xDA) {
             b.insert(b.begin() + static_cast<long>(i), {0x11, 0x22, 0x33});
             break;
           }
         }
         return b;
       },
       ".jpg", 32, 32, QuadrantProbes(32, 32), 8},
      // Every row present, only the end marker missing: nothing is lost.
      {"JpegWithoutEndMarker", [] { Bytes b = QuadrantsJpeg(64, 64); return Cut(b, b.size() - 2); },
       ".jpg", 64, 64, QuadrantProbes(64, 64), 8},
      {"JpegProgressiveWithoutEndMarker",
       [] { Bytes b = ProgressiveJpegSample(); return Cut(b, b.size() - 2); }, ".jpg", 16, 16,
       QuadrantProbes(16, 16), 8},
      {"JpegWithoutExtension", [] { return QuadrantsJpeg(64, 32); }, "", 64, 32,
       QuadrantProbes(64, 32), 8},
      {"Bmp24BottomUp", [] { return EncodeBmp24(SixColours()); }, ".bmp", 3, 2, SixProbes()},
      {"Bmp24TopDown", [] { return EncodeBmp24(SixColours(), true); }, ".BMP", 3, 2, SixProbes()},
      {"Bmp8Palette",
       [] { return EncodeBmp8(5, 3, {kRed, kGreen, kBlue}, {0, 1, 2, 0, 1, 1, 2, 0, 1, 2, 2, 0, 1, 2, 0}); },
       ".bmp", 5, 3, {{0, 0, kRed}, {4, 0, kGreen}, {0, 1, kGreen}, {4, 2, kRed}, {3, 2, kBlue}}},
      {"Bmp32WithAlphaMask", Bmp32WithAlphaMask, ".bmp", 2, 1, {{0, 0, 0x302010}, {1, 0, 0x302010}}},
      // Any other extension reaches the bitmap loader, which reads bitmaps.
      {"BmpDataNamedPng", [] { return EncodeBmp24(SixColours()); }, ".png", 3, 2, SixProbes()},
      {"BmpDataNamedIcoForSlides", [] { return EncodeBmp24(SixColours()); }, ".ico", 3, 2,
       SixProbes(), 0, slide},
      {"Gif", FourColourGif, ".gif", 4, 2,
       {{0, 0, kRed}, {1, 0, kGreen}, {2, 0, kBlue}, {3, 0, kBlack}, {0, 1, kBlack}, {3, 1, kRed}}},
      {"GifTransparentOverBackground", FourColourGif, ".Gif", 4, 2,
       {{0, 0, kRed}, {3, 0, 0x404040}, {0, 1, 0x404040}}, 0, grey},
      {"GifLarger",
       [] {
         std::vector<uint8_t> idx(40 * 30);
         for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint8_t>((i % 40) / 10);
         return EncodeGif(40, 30, {kRed, kGreen, kBlue, kWhite}, idx);
       },
       ".gif", 40, 30, {{0, 0, kRed}, {15, 29, kGreen}, {25, 10, kBlue}, {39, 29, kWhite}}},
      // The first frame at its place on a larger logical screen; the rest of
      // the screen is transparent.
      {"GifFrameOnLargerScreen",
       [] { return EncodeGif(2, 2, {kRed, kGreen}, {0, 1, 1, 0}, -1, {3, 1, 6, 4}); }, ".gif", 6,
       4, {{3, 1, kRed}, {4, 1, kGreen}, {3, 2, kGreen}, {0, 0, 0x404040}, {5, 3, 0x404040}}, 0, grey},
      // 80 x 40 units at 192 per inch: 40 x 20 pixels at 96 dots per inch
      // (the last column and row: linux/ and win32/).
      {"Metafile", [] { return EncodeWmf(80, 40, 192, kRed, kBlue); }, ".wmf", 40, 20,
       {{2, 2, kRed}, {17, 17, kRed}, {22, 2, kBlue}, {38, 18, kBlue}}},
      {"Icon", HalfTransparentIcon, ".ico", 16, 16,
       {{0, 0, kBlue}, {7, 7, kBlue}, {8, 0, kBlack}, {15, 15, kBlack}, {0, 15, 0x808080}}, 1},
      // The largest image of the icon, wherever it stands in the directory.
      {"IconLargestImage",
       [] {
         return EncodeIcon({{16, 16, std::vector<uint32_t>(256, 0xFFFF0000u)},
                            {32, 32, std::vector<uint32_t>(1024, 0xFF00FF00u)},
                            {8, 8, std::vector<uint32_t>(64, 0xFF0000FFu)}});
       },
       ".ico", 32, 32, {{0, 0, kGreen}, {31, 31, kGreen}}},
  };
}

TEST_P(PictureDecode, SizeAndColours) {
  const DecodeCase& c = GetParam();
  const Bytes data = c.make();
  ASSERT_FALSE(data.empty());
  PictureError error = PictureError::kMissing;
  const std::optional<Bitmap> b = LoadPictureMemory(data, c.extension, &error, c.options);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(error, PictureError::kNone);
  ASSERT_EQ(b->Width(), c.width);
  ASSERT_EQ(b->Height(), c.height);
  for (const Probe& p : c.probes) {
    EXPECT_LE(ChannelDistance(b->At(p.x, p.y), p.colour), c.tolerance)
        << "at (" << p.x << ", " << p.y << "): " << std::hex << b->At(p.x, p.y) << " instead of "
        << p.colour;
  }
  EXPECT_TRUE(AllXBytesZero(*b));
}

TEST_P(PictureDecode, FileGivesWhatMemoryGives) {
  const DecodeCase& c = GetParam();
  const Bytes data = c.make();
  Sandbox box;
  const std::string path = box.Path(std::string("pic_") + c.name + c.extension);
  WriteFile(path, data);
  PictureError error = PictureError::kMissing;
  const std::optional<Bitmap> fromFile = LoadPictureFile(path, &error, c.options);
  const std::optional<Bitmap> fromMemory = LoadPictureMemory(data, c.extension, nullptr, c.options);
  ASSERT_TRUE(fromFile.has_value());
  EXPECT_EQ(error, PictureError::kNone);
  ASSERT_TRUE(fromMemory.has_value());
  EXPECT_TRUE(*fromFile == *fromMemory);
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureDecode, testing::ValuesIn(DecodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- refused data ----------------------------------------------------------

std::vector<RefuseCase> RefuseCases() {
  const auto slides = PictureDecoders::kJpegGifOrBitmap;
  return {
      {"PngNamedPng", PngData, ".png"},
      {"PngNamedBmp", PngData, ".bmp"},
      {"PngWithoutExtension", PngData, ""},
      {"JpegNamedGif", [] { return QuadrantsJpeg(8, 8); }, ".gif"},
      {"JpegNamedBmp", [] { return QuadrantsJpeg(8, 8); }, ".bmp"},
      {"JpegNamedIco", [] { return QuadrantsJpeg(8, 8); }, ".ico"},
      {"GifNamedJpg", FourColourGif, ".jpg"},
      {"BmpNamedGif", [] { return EncodeBmp24(SixColours()); }, ".gif"},
      {"IconForSlides", HalfTransparentIcon, ".ico", slides},
      {"EnhancedMetafile", [] { return Bytes(200, 0x01); }, ".emf"},
      {"UnknownExtension", [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }, ".xyz"},
      {"Garbage", [] { return Bytes{'h', 'e', 'l', 'l', 'o'}; }, ".jpg"},
      {"JpegTruncated", [] { Bytes b = NoisyJpeg(); return Cut(b, b.size() / 2); }, ".jpg"},
      {"JpegCutNearTheEnd", [] { Bytes b = NoisyJpeg(); return Cut(b, b.size() - 40); }, ".jpg"},
      {"JpegCutAtTheLastBytes", [] { Bytes b = NoisyJpeg(); return Cut(b, b.size() - 5); }, ".jpg"},
      {"JpegProgressiveTruncated",
       [] { Bytes b = ProgressiveJpegSample(); return Cut(b, b.size() * 2 / 3); }, ".jpg"},
      {"JpegCutInHeader", [] { return Cut(NoisyJpeg(), 100); }, ".jpg"},
      {"JpegCutBeforeFrame", [] { return Cut(NoisyJpeg(), 3); }, ".jpg"},
      {"JpegEmpty", [] { return Bytes{}; }, ".jpg"},
      // 12000 x 9000 declared: refused from the header, whatever follows.
      {"JpegOverPixelLimit", [] { return JpegDeclaring(NoisyJpeg(), 12000, 9000); }, ".jpg"},
      {"BmpEmpty", [] { return Bytes{}; }, ".bmp"},
      {"GifEmpty", [] { return Bytes{}; }, ".gif"},
      {"BmpTruncated", [] { Bytes b = EncodeBmp24(Quadrants(20, 20)); return Cut(b, b.size() - 30); }, ".bmp"},
      {"BmpHeaderOnly", [] { return Cut(EncodeBmp24(Quadrants(20, 20)), 54); }, ".bmp"},
      // 12000 x 9000 declared, a few bytes present.
      {"BmpHugeDeclared", [] { return BmpHeaderOnly(12000, 9000, 64); }, ".bmp"},
      {"BmpZeroWidth", [] { return BmpHeaderOnly(0, 10, 64); }, ".bmp"},
      // A colour count of nearly 2^32: the table would lie far beyond the data.
      {"BmpColourTableBeyondData", [] {
         Bytes b = EncodeBmp8(4, 4, {kRed, kGreen}, std::vector<uint8_t>(16, 1));
         b[46] = 0xFE; b[47] = 0xFF; b[48] = 0xFF; b[49] = 0xFF;
         return b;
       }, ".bmp"},
      // An icon whose one image is declared far larger than the file.
      {"IcoImageBeyondData", [] {
         Bytes b = HalfTransparentIcon();
         b[14] = 0x21; b[15] = 0x21; b[16] = 0x21; b[17] = 0x21;
         return b;
       }, ".ico"},
      {"IcoBitmapTallerThanItsEntry", [] {
         Bytes b = HalfTransparentIcon();
         b[22 + 8 + 3] = 0x38;  // the bitmap's height: 939524128
         return b;
       }, ".ico"},
      {"GifTruncated", [] {
         Bytes b = EncodeGif(40, 30, {kRed, kGreen}, std::vector<uint8_t>(40 * 30, 1));
         return Cut(b, b.size() / 2);
       }, ".gif"},
      {"GifHugeScreen", [] {
         Bytes b = FourColourGif();
         b[6] = b[7] = b[8] = b[9] = 0xFF;  // a 65535 x 65535 logical screen
         return b;
       }, ".gif"},
      {"MetafileForSlides", [] { return EncodeWmf(80, 40, 192, kRed, kBlue); }, ".wmf", slides},
      {"MetafileCut", [] { Bytes b = EncodeWmf(80, 40, 192, kRed, kBlue); return Cut(b, b.size() - 10); }, ".wmf"},
      {"MetafileRecordTooLong", [] {
         Bytes b = EncodeWmf(80, 40, 192, kRed, kBlue);
         b[22 + 18 + 2] = 0x40;  // the first record claims 16 K words more
         return b;
       }, ".wmf"},
      {"MetafileObjectBeyondTable", [] {
         Bytes b = EncodeWmf(80, 40, 192, kRed, kBlue);
         b[22 + 18 + 10 + 10 + 16 + 6] = 0x07;  // the first SelectObject names object 7 of 3
         return b;
       }, ".wmf"},
      {"MetafilePolygonBeyondRecord", [] {
         Bytes b = EncodeWmf(80, 40, 192, kRed, kBlue);
         // The first record becomes a polygon of 4000 points in 2 words.
         b[22 + 18 + 4] = 0x24;
         b[22 + 18 + 5] = 0x03;
         b[22 + 18 + 6] = 0xA0;
         b[22 + 18 + 7] = 0x0F;
         return b;
       }, ".wmf"},
      {"MetafileWithoutPlaceableHeader", [] { return Bytes(64, 0x01); }, ".wmf"},
  };
}

TEST_P(PictureRefuse, IsUndecodable) {
  const RefuseCase& c = GetParam();
  PictureLoadOptions options;
  options.decoders = c.decoders;
  PictureError error = PictureError::kNone;
  EXPECT_FALSE(LoadPictureMemory(c.make(), c.extension, &error, options).has_value());
  EXPECT_EQ(error, PictureError::kUndecodable);
}

INSTANTIATE_TEST_SUITE_P(BadData, PictureRefuse, testing::ValuesIn(RefuseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit applies to the picture as decoded: the same small picture
// passes, and refused once its header declares it over the limit.
TEST(PictureLimit, TheDeclaredSizeDecides) {
  const Bytes data = QuadrantsJpeg(64, 48);
  EXPECT_TRUE(LoadPictureMemory(data, ".jpg").has_value());
  EXPECT_FALSE(LoadPictureMemory(JpegDeclaring(data, 12000, 9000), ".jpg").has_value());
}

// Damaged files of every format, made by seeded byte changes and cuts: each
// load ends with a picture or an error, never a crash or a hang, and any
// picture it gives is whole (its X bytes 0, its size within the limit).
TEST(PictureDamage, SeededCorruptionsEndCleanly) {
  const std::pair<const char*, Bytes> sources[] = {
      {".jpg", QuadrantsJpeg(24, 16)},
      {".jpg", ProgressiveJpegSample()},
      {".bmp", EncodeBmp24(Quadrants(7, 5))},
      {".bmp", EncodeBmp8(5, 3, {kRed, kGreen, kBlue}, std::vector<uint8_t>(15, 1))},
      {".gif", FourColourGif()},
      {".ico", HalfTransparentIcon()},
      {".wmf", EncodeWmf(80, 40, 192, kRed, kBlue)},
  };
  uint32_t seed = 2024;
  auto random = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int decoded = 0;
  int refused = 0;
  for (const auto& [ext, original] : sources) {
    for (int round = 0; round < 100; ++round) {
      Bytes b = original;
      const int changes = 1 + static_cast<int>(random(4));
      for (int i = 0; i < changes; ++i) b[random(static_cast<uint32_t>(b.size()))] = static_cast<uint8_t>(random(256));
      if (random(4) == 0) b.resize(random(static_cast<uint32_t>(b.size())));
      PictureError error = PictureError::kMissing;
      const std::optional<Bitmap> picture = LoadPictureMemory(b, ext, &error);
      if (!picture) {
        ASSERT_EQ(error, PictureError::kUndecodable);
        ++refused;
        continue;
      }
      ++decoded;
      ASSERT_EQ(error, PictureError::kNone);
      ASSERT_FALSE(picture->IsEmpty());
      ASSERT_LE(int64_t{picture->Width()} * picture->Height(), kMaxPicturePixels);
      ASSERT_TRUE(AllXBytesZero(*picture)) << ext << " round " << round;
    }
  }
  // Both outcomes occur: the damage is neither always fatal nor always harmless.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

// --- files -------------------------------------------------------------------

TEST(PictureFile, MissingFileIsMissing) {
  Sandbox box;
  PictureError error = PictureError::kNone;
  EXPECT_FALSE(LoadPictureFile(box.Path("no_such_picture.jpg"), &error).has_value());
  EXPECT_EQ(error, PictureError::kMissing);
}

TEST(PictureFile, FolderIsMissing) {
  Sandbox box;
  const std::string folder = box.Path("pic_folder.bmp");
  std::filesystem::create_directories(folder);
  PictureError error = PictureError::kNone;
  EXPECT_FALSE(LoadPictureFile(folder, &error).has_value());
  EXPECT_EQ(error, PictureError::kMissing);
}

TEST(PictureFile, EmptyFileIsUndecodable) {
  Sandbox box;
  const std::string path = box.WriteFile("pic_empty.jpg", "");
  PictureError error = PictureError::kNone;
  EXPECT_FALSE(LoadPictureFile(path, &error).has_value());
  EXPECT_EQ(error, PictureError::kUndecodable);
}

// --- reduced-scale JPEG decoding ---------------------------------------------

struct ScaleCase {
  int fitWidth;
  int fitHeight;
  int width;  // of the result, from 800 x 600
  int height;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.fitWidth << "x" << c.fitHeight; }

class JpegScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(JpegScale, SmallestScaleThatCoversTheBox) {
  static const Bytes data = EncodeBaselineJpeg(Quadrants(800, 600), 90);
  const ScaleCase& c = GetParam();
  PictureLoadOptions options;
  options.fitWidth = c.fitWidth;
  options.fitHeight = c.fitHeight;
  const std::optional<Bitmap> b = LoadPictureMemory(data, ".jpg", nullptr, options);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->Width(), c.width);
  EXPECT_EQ(b->Height(), c.height);
  for (const Probe& p : QuadrantProbes(b->Width(), b->Height())) {
    EXPECT_LE(ChannelDistance(b->At(p.x, p.y), p.colour), 8);
  }
  EXPECT_TRUE(AllXBytesZero(*b));
}

INSTANTIATE_TEST_SUITE_P(
    FitBoxes, JpegScale,
    testing::Values(ScaleCase{0, 0, 800, 600},        // no box: whole
                    ScaleCase{640, 0, 800, 600},      // half a box: whole
                    ScaleCase{100, 75, 100, 75},      // 1/8 covers exactly
                    ScaleCase{101, 75, 200, 150},     // 1/8 one pixel short: 1/4
                    ScaleCase{200, 10, 200, 150},     // one direction limits
                    ScaleCase{400, 300, 400, 300},    // 1/2
                    ScaleCase{401, 300, 800, 600},    // nothing smaller covers
                    ScaleCase{1920, 1080, 800, 600},  // never enlarged
                    ScaleCase{160, 151, 400, 300}));

// An odd size rounds up as the reduced decoding does: 801 / 8 gives 101.
TEST(JpegScaleOdd, ReducedSizeRoundsUp) {
  const Bytes data = EncodeBaselineJpeg(Quadrants(801, 601), 90);
  PictureLoadOptions options;
  options.fitWidth = 100;
  options.fitHeight = 75;
  const std::optional<Bitmap> b = LoadPictureMemory(data, ".jpg", nullptr, options);
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->Width(), 101);
  EXPECT_EQ(b->Height(), 76);
}

// --- extensions ----------------------------------------------------------------

// A camera's JPEG shows upright as its EXIF Orientation says, in either
// byte order; the stored quadrants (red, green over blue, white) land on the
// corners of the upright picture.
TEST(PictureOrientation, EachOrientationShowsUpright) {
  Bitmap stored(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) stored.Set(x, y, y < 8 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite));
  const Bytes jpeg = EncodeBaselineJpeg(stored);
  // Upright corners: top left, top right, bottom left, bottom right.
  const struct {
    int orientation;
    Pixel corners[4];
  } cases[] = {
      {1, {kRed, kGreen, kBlue, kWhite}},  {2, {kGreen, kRed, kWhite, kBlue}},
      {3, {kWhite, kBlue, kGreen, kRed}},  {4, {kBlue, kWhite, kRed, kGreen}},
      {5, {kRed, kBlue, kGreen, kWhite}},  {6, {kBlue, kRed, kWhite, kGreen}},
      {7, {kWhite, kGreen, kBlue, kRed}},  {8, {kGreen, kWhite, kRed, kBlue}},
  };
  for (const ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola})
    for (const auto& c : cases) {
      SCOPED_TRACE("orientation " + std::to_string(c.orientation));
      const Bytes tagged = WithSegment(jpeg, ExifSegment(static_cast<uint16_t>(c.orientation), order));
      EXPECT_EQ(JpegExifOrientation(tagged), c.orientation);
      const std::optional<Bitmap> shown = LoadPictureMemory(tagged, ".jpg");
      ASSERT_TRUE(shown);
      const bool turned = c.orientation >= 5;
      ASSERT_EQ(shown->Width(), turned ? 16 : 32);
      ASSERT_EQ(shown->Height(), turned ? 32 : 16);
      const int w = shown->Width(), h = shown->Height();
      const Probe probes[] = {{2, 2, c.corners[0]}, {w - 3, 2, c.corners[1]},
                              {2, h - 3, c.corners[2]}, {w - 3, h - 3, c.corners[3]}};
      for (const Probe& p : probes) {
        const Pixel got = shown->At(p.x, p.y);
        for (int shift : {0, 8, 16})
          EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((p.colour >> shift) & 0xFF), 24)
              << p.x << "," << p.y;
      }
    }
}

// A reduced-scale decoding turns its box with the picture: a portrait stored
// sideways fits a landscape screen as a portrait.
TEST(PictureOrientation, TheFitBoxTurnsWithThePicture) {
  const Bytes sideways = WithSegment(EncodeBaselineJpeg(Quadrants(640, 480)), ExifSegment(6, ByteOrder::kIntel));
  PictureLoadOptions fit;
  fit.fitWidth = 100;
  fit.fitHeight = 140;
  const std::optional<Bitmap> shown = LoadPictureMemory(sideways, ".jpg", nullptr, fit);
  ASSERT_TRUE(shown);
  // Upright 480 x 640; a quarter, 120 x 160, covers the box (unturned, the
  // stored 160 x 120 would not, and a half would be decoded).
  EXPECT_EQ(shown->Width(), 120);
  EXPECT_EQ(shown->Height(), 160);
}

// Damaged or missing EXIF blocks leave the picture as stored.
TEST(PictureOrientation, DamagedBlocksShowThePictureAsStored) {
  const Bytes jpeg = EncodeBaselineJpeg(Quadrants(16, 8));
  Bytes badOrder = ExifSegment(6, ByteOrder::kIntel);
  badOrder[10] = 'X';  // neither II nor MM
  Bytes badType = ExifSegment(6, ByteOrder::kIntel);
  badType[10 + 8 + 2 + 2] = 4;  // the tag's type: a LONG, not a SHORT
  for (const Bytes* segment : {&badOrder, &badType}) {
    const Bytes tagged = WithSegment(jpeg, *segment);
    EXPECT_EQ(JpegExifOrientation(tagged), std::nullopt);
    const std::optional<Bitmap> shown = LoadPictureMemory(tagged, ".jpg");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Width(), 16);
  }
  EXPECT_EQ(JpegExifOrientation(WithSegment(jpeg, ExifSegment(9, ByteOrder::kMotorola))), std::nullopt);
  // The file ends inside the segment.
  const Bytes tagged = WithSegment(jpeg, ExifSegment(6, ByteOrder::kMotorola));
  EXPECT_EQ(JpegExifOrientation(Bytes(tagged.begin(), tagged.begin() + 24)), std::nullopt);
  EXPECT_EQ(JpegExifOrientation(jpeg), std::nullopt);
  EXPECT_EQ(JpegExifOrientation(Bytes{0xFF, 0xD8}), std::nullopt);
}

TEST(PathExtension, LowerCasedFromTheLastComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/b/pic.JPG", ".jpg"},        {"pic.jpeg", ".jpeg"},
      {"c:\\dir\\Pic.GiF", ".gif"},   {"folder.d/noext", ""},
      {"folder.d\\noext", ""},        {"archive.tar.gz", ".gz"},
      {"", ""},                       {"trailing.", "."},
      {"/work/pictures/Picture0.Bmp", ".bmp"},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(PathExtension(path), ext) << path;
}

TEST(PathExtension, JpegAndGifTests) {
  EXPECT_TRUE(IsJpegFile("x.JPG"));
  EXPECT_TRUE(IsJpegFile("x.jpeg"));
  EXPECT_FALSE(IsJpegFile("x.jpe"));
  EXPECT_FALSE(IsJpegFile("jpg"));
  EXPECT_FALSE(IsJpegFile("x.jpg.png"));
  EXPECT_TRUE(IsGifFile("dir/x.GIF"));
  EXPECT_FALSE(IsGifFile("x.gif/y"));
  EXPECT_FALSE(IsGifFile("x.giff"));
}

}  // namespace
}  // namespace ls::test
