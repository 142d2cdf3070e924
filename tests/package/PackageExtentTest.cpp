// Where a package lies in a file, whatever program stands in front of it.
#include <gtest/gtest.h>

#include "package/PackageLayout.h"
#include "tests/support/Packages.h"

namespace ls {
namespace {

struct ExtentCase {
  const char* what;
  std::string program;      // in front of the package
  uint32_t marker;
  std::string extraSettings;  // blocks named beyond those present
  bool whole;
};

class PackageExtentTest : public test::SandboxTest, public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(PackageExtentTest, StartsAtTheFrontmostBlock) {
  const ExtentCase& c = GetParam();
  test::ScreensaverFile file;
  file.program = c.program;
  file.marker = c.marker;
  file.preview = std::string(300, 'p');
  file.previewType = ".bmp";
  file.banner = std::string(200, 'b');
  file.bannerType = ".jpg";
  file.readme = "read me";
  file.settings = c.extraSettings;
  file.Write(Saver("S.scr"));
  const std::string whole = file.Contents();
  const PackageExtent extent = FindPackageExtent(Saver("S.scr").string());
  EXPECT_EQ(extent.end, static_cast<int64_t>(whole.size()));
  if (c.whole) {
    EXPECT_EQ(extent.problem, "");
    EXPECT_EQ(extent.start, static_cast<int64_t>(c.program.size()));
  } else {
    EXPECT_NE(extent.problem, "");
    EXPECT_EQ(extent.problem.find('\n'), std::string::npos) << "one line";
  }
}

// A picture block larger than everything in front of it.
const std::string kPastTheStart = "[Picture]\r\nImageCount=1\r\n[Pictures]\r\nFile0DiskSize=999999\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, PackageExtentTest,
    ::testing::Values(
        ExtentCase{"linux", "\x7f" "ELF and the rest of a Linux player", 1, "", true},
        ExtentCase{"windows", "MZ\x90 and the rest of a Windows player, PE header and all", 1, "", true},
        ExtentCase{"no_package", "\x7f" "ELF", 0, "", false},
        ExtentCase{"past_the_start", "\x7f" "ELF", 1, kPastTheStart, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PackageExtent, PicturesBeyondTheShowsLimitAreInside) {
  test::Sandbox box;
  // 101 pictures of 10 bytes: every one lies inside the package, though a
  // show reads only the first 99.
  std::string settings = "[Picture]\r\nImageCount=101\r\n[Pictures]\r\n";
  std::string blocks;
  for (int i = 0; i < 101; ++i) {
    settings += "File" + std::to_string(i) + "DiskSize=10\r\nFile" + std::to_string(i) + "Type=.jpg\r\n";
    blocks += std::string(10, static_cast<char>('a' + i % 26));
  }
  const std::string path = box.WriteFile("Many.scr", test::BareScreensaver("PROGRAM" + blocks, settings));
  const PackageExtent extent = FindPackageExtent(path);
  EXPECT_EQ(extent.problem, "");
  EXPECT_EQ(extent.start, 7);
  // A bare package: nothing in front of it.
  const PackageExtent bare = FindPackageExtent(box.WriteFile("Bare.pkg", test::BareScreensaver(blocks, settings)));
  EXPECT_EQ(bare.problem, "");
  EXPECT_EQ(bare.start, 0);
}

}  // namespace
}  // namespace ls
