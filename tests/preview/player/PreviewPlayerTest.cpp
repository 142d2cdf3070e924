// The player itself in preview mode, `lanternslide /p <window id>`, inside a
// window made by the test: the bare player and copies carrying a package.

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/preview/PreviewX11Fixture.h"

namespace {

using lstest::PreviewProcess;

class PreviewPlayerTest : public lstest::PreviewX11Fixture {
 protected:
  // A copy of the player with the package appended, executable.
  std::string Screensaver(ls::test::ScreensaverFile file) {
    file.program = ls::test::ReadFile(LS_PLAYER);
    const std::filesystem::path path = Saver("Lakes.scr");
    file.Write(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }
};

TEST_F(PreviewPlayerTest, TheBarePlayerShowsItsBuiltInPictureAndEndsWithItsParent) {
  const Window parent = MakeParent(152, 112);
  // The bare player is run directly with "/p" and the parent's id in decimal, and makes a child
  // with the same class and name as the preview runner's.
  PreviewProcess preview({LS_PLAYER, "/p", std::to_string(parent)}, ErrFile());
  ASSERT_TRUE(preview.Spawned());
  const Window child = WaitForChild(parent);
  ASSERT_NE(child, 0u);
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(display_, child, &hint));
  EXPECT_STREQ(hint.res_class, "QuindelScreenSaverPreview");
  // XGetClassHint allocates both strings, so both are freed even though only the class is checked.
  XFree(hint.res_name);
  XFree(hint.res_class);
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(display_, child, &name));
  EXPECT_STREQ(name, "QuindelSaver");
  XFree(name);

  const std::span<const uint8_t> resource = ls::PreviewBmpResource();
  // The parent is 152x112, the size of the built-in picture, so the child must match it pixel for
  // pixel.
  EXPECT_EQ(WaitForPicture(child, ls::test::ParseBmp24(resource.data(), resource.size())), 0);
  // Destroying the parent destroys the child too, and the player must then exit with 0.
  XDestroyWindow(display_, parent);
  XSync(display_, False);
  EXPECT_EQ(preview.WaitForExit(), 0);
}

TEST_F(PreviewPlayerTest, AScreensaverShowsItsPreviewImageStretchedOverTheBox) {
  ls::test::ScreensaverFile file;
  file.preview = ls::test::ToString(ls::test::EncodeBmp24(2, 2, [](int x, int y) {
    return x == 0 ? (y == 0 ? 0xFF0000u : 0x00FF00u) : (y == 0 ? 0x0000FFu : 0xFFFF00u);
  }));
  file.previewType = ".bmp";
  const std::string saver = Screensaver(file);
  const Window parent = MakeParent(150, 100);
  PreviewProcess preview({saver, "/p", std::to_string(parent)}, ErrFile());
  ASSERT_TRUE(preview.Spawned());
  const Window child = WaitForChild(parent);
  ASSERT_NE(child, 0u);
  ls::test::Pixels24 expected;
  expected.width = 150;
  expected.height = 100;
  // The 2x2 picture stretched over 150x100 gives each pixel a 75x50 quarter: pixel (80,10) takes
  // source (1,0), 0x0000FF.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 150; ++x)
      expected.pixels.push_back(x < 75 ? (y < 50 ? 0xFF0000u : 0x00FF00u)
                                       : (y < 50 ? 0x0000FFu : 0xFFFF00u));
  EXPECT_EQ(WaitForPicture(child, expected), 0);
  // Here only the child is destroyed; the parent is destroyed after the exit.
  XDestroyWindow(display_, child);
  XSync(display_, False);
  EXPECT_EQ(preview.WaitForExit(), 0);
  XDestroyWindow(display_, parent);
}

}  // namespace
