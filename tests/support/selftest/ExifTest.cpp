// The EXIF writer read back by hand: the APP1 segment's marker and length,
// the "Exif" name, the TIFF header of either byte order, and IFD0's one
// Orientation entry.
#include <gtest/gtest.h>

#include "tests/support/Exif.h"

namespace ls::test {
namespace {

// One parameter: the TIFF byte order and the Orientation value to write.
struct OrientationCase {
  ByteOrder order;
  uint16_t orientation;
};

class ExifSegmentTest : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(ExifSegmentTest, ReadsBackAsOneOrientationEntry) {
  const auto [order, orientation] = GetParam();
  const Bytes s = ExifSegment(orientation, order);
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[0], 0xFF);
  EXPECT_EQ(s[1], 0xE1);
  // The segment length counts itself, not the marker.
  EXPECT_EQ(size_t{s[2]} << 8 | s[3], s.size() - 2);
  // 4 bytes of marker and length, 6 for "Exif\0\0", and 26 of TIFF: an 8-byte header, a 2-byte
  // count, one 12-byte entry and a 4-byte next-IFD offset.
  ASSERT_EQ(s.size(), 4u + 6 + 26);
  EXPECT_EQ(Bytes(s.begin() + 4, s.begin() + 10), (Bytes{'E', 'x', 'i', 'f', 0, 0}));

  // TIFF offsets count from here, just after the Exif name.
  const uint8_t* tiff = s.data() + 10;
  const bool intel = order == ByteOrder::kIntel;
  EXPECT_EQ(tiff[0], intel ? 'I' : 'M');
  EXPECT_EQ(tiff[1], intel ? 'I' : 'M');
  // Both readers decode in the segment's own byte order: "II" is little-endian and "MM" is
  // big-endian.
  auto u16 = [&](size_t at) {
    return intel ? uint32_t(tiff[at]) | uint32_t(tiff[at + 1]) << 8
                 : uint32_t(tiff[at]) << 8 | uint32_t(tiff[at + 1]);
  };
  auto u32 = [&](size_t at) { return intel ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
  // 42 is the TIFF magic number.
  EXPECT_EQ(u16(2), 42u);
  const uint32_t ifd = u32(4);
  // Offset 8 puts IFD0 right after the header.
  ASSERT_EQ(ifd, 8u);
  ASSERT_EQ(u16(ifd), 1u);  // entries
  const size_t entry = ifd + 2;
  EXPECT_EQ(u16(entry), 0x0112u);
  EXPECT_EQ(u16(entry + 2), 3u);  // SHORT
  EXPECT_EQ(u32(entry + 4), 1u);  // count
  // The SHORT value is read from the first two bytes of the entry's four-byte value field.
  EXPECT_EQ(u16(entry + 8), orientation);
  // entry + 12 is ifd + 14, the word just after the single entry.
  EXPECT_EQ(u32(entry + 12), 0u);  // no next IFD
}

std::vector<OrientationCase> AllCases() {
  std::vector<OrientationCase> cases;
  for (ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola})
    for (uint16_t o = 1; o <= 8; ++o) cases.push_back({order, o});
  // 0x1234 has two different bytes, so any swap of byte order would show.
  cases.push_back({ByteOrder::kMotorola, 0x1234});  // out of range, written as given
  return cases;
}

// Names each case by order and value, for example "Motorola6", keeping to the letters and digits
// that gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(BothOrders, ExifSegmentTest, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           return std::string(info.param.order == ByteOrder::kIntel ? "Intel" : "Motorola") +
                                  std::to_string(info.param.orientation);
                         });

TEST(WithSegment, GoesRightAfterTheStartOfImage) {
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 1, 2, 0xFF, 0xD9};
  const Bytes segment = ExifSegment(6, ByteOrder::kIntel);
  const Bytes out = WithSegment(jpeg, segment);
  ASSERT_EQ(out.size(), jpeg.size() + segment.size());
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 2), (Bytes{0xFF, 0xD8}));
  EXPECT_EQ(Bytes(out.begin() + 2, out.begin() + 2 + static_cast<long>(segment.size())), segment);
  // Everything after the start-of-image marker follows the segment unchanged.
  EXPECT_EQ(Bytes(out.end() - 6, out.end()), Bytes(jpeg.begin() + 2, jpeg.end()));
}

}  // namespace
}  // namespace ls::test
