// pack as an author runs it: a screensaver from a folder, pictures the
// player could not show made showable, warnings, and refusals.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "package/IniFile.h"
#include "tests/support/Exif.h"
#include "tests/support/Jpeg.h"
#include "tests/support/Pictures.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sounds.h"
#include "tests/support/Tool.h"

namespace ls {
namespace {

namespace fs = std::filesystem;


// Reports whether part occurs anywhere in text; the tests use it to look for one message inside
// the tool's whole output, so extra lines around it do not matter.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The settings block of a built screensaver.
IniFile PackedSettings(const test::Sandbox& dir, const std::string& file, const std::string& into) {
  // Extracts every block of the built file into the folder into, then reads the
  // screensaversetup.ini found there. A failed inspect is reported but not fatal, so the test goes
  // on and its later checks fail on the missing settings.
  const test::ProcessResult inspect = test::RunTool(dir, "inspect " + test::Quote(file) + " --extract " + test::Quote(into));
  EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
  return IniFile(into + "/screensaversetup.ini");
}

// Builds n pixels of one colour with the top byte set to 0xFF; for example, Opaque(16, 0x00FF00)
// gives sixteen 0xFF00FF00 values, a fully opaque green 4x4 picture.
std::vector<uint32_t> Opaque(int n, uint32_t rgb) { return std::vector<uint32_t>(n, 0xFF000000u | rgb); }

class PackFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here starts the tool as a separate process, so without the built binary there is
    // nothing to run.
    if (!fs::exists(test::ToolPath())) GTEST_SKIP() << "lanternslide-tool is not built";
  }
};

TEST_F(PackFolderTest, EveryPictureOfTheFolderByNameWithCaptionsAndMusic) {
  test::Sandbox dir;
  // Byte order puts capitals first: B.gif, a.jpg, c.png.
  dir.WriteFile("Lakes/c.png", test::EncodePng(4, 4, Opaque(16, 0x00FF00)));
  dir.WriteFile("Lakes/a.jpg", test::EncodeBaselineJpeg(test::Quadrants(16, 16)));
  // A 2 x 1 GIF with a two-colour palette, one pixel of each colour.
  dir.WriteFile("Lakes/B.gif", test::EncodeGif(2, 1, {0xFF0000, 0x0000FF}, {0, 1}));
  // The caption file ends in CRLF and holds a second line; only the first line, without the line
  // end, is expected as the caption.
  dir.WriteFile("Lakes/a.jpg.txt", "Morning on the lake\r\nsecond line\n");
  dir.WriteFile("Lakes/theme.wav", test::WavOfLength(200));
  // A text file not named after a picture is not taken as a caption.
  dir.WriteFile("Lakes/notes.txt", "not a caption");
  // A picture in a subfolder is not packed: ImageCount stays 3.
  dir.WriteFile("Lakes/deeper/d.jpg", test::EncodeBaselineJpeg(test::Quadrants(16, 16)));

  const std::string out = dir.Path("Lakes.scr");
  // --write-project also saves the settings as lakes.ini, which is packed again further down.
  const test::ProcessResult pack = test::RunTool(dir, "pack " + dir.Path("Lakes") + " -o " + out +
                                                 " --player /bin/true --write-project " + dir.Path("lakes.ini"));
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  // The conversion note goes to standard output; standard error stays empty on success.
  EXPECT_EQ(pack.err, "");
  EXPECT_TRUE(Has(pack.out, "c.png: PNG converted to BMP")) << pack.out;
  const IniFile s = PackedSettings(dir, out, dir.Path("x"));
  EXPECT_EQ(s.ReadString("CustomizeSettingDlg", "ScreensaverName", ""), "Lakes");
  EXPECT_FALSE(s.ReadString("Identify", "Id", "").empty());
  EXPECT_EQ(s.ReadInteger("Picture", "ImageCount", 0), 3);
  // The order is B.gif, a.jpg, c.png, and the PNG is stored under a .bmp type once converted.
  EXPECT_EQ(s.ReadString("Pictures", "File0Type", ""), ".gif");
  EXPECT_EQ(s.ReadString("Pictures", "File1Type", ""), ".jpg");
  EXPECT_EQ(s.ReadString("Pictures", "File2Type", ""), ".bmp");
  EXPECT_EQ(s.ReadString("Pictures", "File1Caption", ""), "Morning on the lake");
  EXPECT_TRUE(s.ReadBool("Pictures", "File1ShowCaption", false));
  // B.gif has no caption file, so no caption key is written for it at all.
  EXPECT_FALSE(s.ValueExists("Pictures", "File0Caption"));
  for (int i = 0; i < 3; ++i) {
    // Each picture packed from a folder gets TransitionMode -1 and Size 3.
    EXPECT_EQ(s.ReadInteger("Pictures", "File" + std::to_string(i) + "TransitionMode", 0), -1);
    EXPECT_EQ(s.ReadInteger("Pictures", "File" + std::to_string(i) + "Size", 0), 3);
  }
  EXPECT_EQ(s.ReadInteger("Music", "MusicCount", 0), 1);
  // Music keys count from 1, while picture keys count from 0.
  EXPECT_EQ(s.ReadString("Musics", "Music1Type", ""), ".wav");
  // A JPEG is packed unchanged: the extracted copy matches the source byte for byte.
  EXPECT_EQ(test::ReadFile(dir.Path("x/Picture1.jpg")), test::ReadFile(dir.Path("Lakes/a.jpg")));

  // The project written packs again to the same settings, Id included.
  const test::ProcessResult again = test::RunTool(dir, "pack " + dir.Path("lakes.ini") + " -o " + dir.Path("Again.scr") + " --player /bin/true");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  const IniFile t = PackedSettings(dir, dir.Path("Again.scr"), dir.Path("y"));
  // The whole settings text must match, so a second pack from the project must keep the Id rather
  // than make a new one.
  EXPECT_EQ(t.Text(), s.Text());

  // --name names it.
  ASSERT_EQ(test::RunTool(dir, "pack " + dir.Path("Lakes") + " -o " + dir.Path("N.scr") + " --player /bin/true --name Evening").exitCode, 0);
  EXPECT_EQ(PackedSettings(dir, dir.Path("N.scr"), dir.Path("z")).ReadString("CustomizeSettingDlg", "ScreensaverName", ""), "Evening");
}

TEST_F(PackFolderTest, AFolderOfMoreThan99PicturesPacksTheFirst99AndSaysSo) {
  test::Sandbox dir;
  const test::Bytes picture = test::SolidBmp(2, 2, 0x808080);
  // 101 pictures, two more than the 99 that are packed.
  for (int i = 0; i < 101; ++i) {
    char name[32];
    // Zero padding makes byte order equal numeric order, so p000 to p098 are the first 99 and
    // p098.bmp is the last one packed.
    std::snprintf(name, sizeof name, "many/p%03d.bmp", i);
    dir.WriteFile(name, picture);
  }
  const test::ProcessResult pack = test::RunTool(dir, "pack " + dir.Path("many") + " -o " + dir.Path("M.scr") + " --player /bin/true");
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_TRUE(Has(pack.out, "101 pictures in")) << pack.out;
  EXPECT_TRUE(Has(pack.out, "the first 99 are packed, up to p098.bmp")) << pack.out;
  const IniFile s = PackedSettings(dir, dir.Path("M.scr"), dir.Path("x"));
  EXPECT_EQ(s.ReadInteger("Picture", "ImageCount", 0), 99);
}

TEST_F(PackFolderTest, WhatCannotBePackedIsRefusedWithOneLine) {
  test::Sandbox dir;
  // The folder exists but holds only a file that is no picture.
  dir.WriteFile("empty/.keep", "");
  dir.WriteFile("music-only/theme.wav", test::WavOfLength(100));
  dir.WriteFile("photo.jpg", test::EncodeBaselineJpeg(test::Quadrants(16, 16)));
  // Text with no section header is refused as settings, just as a JPEG given in place of settings
  // is.
  dir.WriteFile("notes.ini", "just some words\nand no section\n");
  dir.WriteFile("broken.png", test::Noise(400, 9));
  // A valid settings file whose only picture is 400 bytes of noise named .png: the refusal names
  // that file.
  dir.WriteFile("bad.ini", "[Picture]\nImageCount=1\n[Pictures]\nFile0=broken.png\n");
  struct Case {
    std::string input;
    std::string says;
  };
  const Case cases[] = {
      {"empty", "holds no picture"},
      {"music-only", "holds no picture"},
      {"photo.jpg", "is not a settings file"},
      {"notes.ini", "is not a settings file"},
      {"bad.ini", "broken.png: not a picture any installed decoder reads"},
  };
  for (const Case& c : cases) {
    const std::string out = dir.Path("Out.scr");
    const test::ProcessResult pack = test::RunTool(dir, "pack " + dir.Path(c.input) + " -o " + out + " --player /bin/true");
    // Each refusal exits with 1, writes a single line to standard error, and leaves no output file
    // behind.
    EXPECT_EQ(pack.exitCode, 1) << c.input;
    EXPECT_EQ(test::LineCount(pack.err), 1) << pack.err;
    EXPECT_TRUE(Has(pack.err, c.says)) << pack.err;
    EXPECT_FALSE(fs::exists(out)) << c.input;
  }
  // The folder options go with a folder only.
  EXPECT_EQ(test::RunTool(dir, "pack " + dir.Path("bad.ini") + " -o x --name N").exitCode, 2);
}

TEST_F(PackFolderTest, AuthorsAreWarnedOfWhatWillNotShowAsMade) {
  test::Sandbox dir;
  dir.WriteFile("p.jpg", test::EncodeBaselineJpeg(test::Quadrants(16, 16)));
  // A 100x20 banner is expected to draw a warning, since the settings dialog stretches it to
  // 413x61; the 413x61 banner in fine.ini draws none.
  dir.WriteFile("banner.bmp", test::SolidBmp(100, 20, 0x202020));
  dir.WriteFile("good-banner.bmp", test::SolidBmp(413, 61, 0x202020));
  // long.wav is expected to be reported as playing 3 s against its scene of 2 s; short.wav, one
  // fifth as long, stays within its scene.
  dir.WriteFile("long.wav", test::WavOfLength(2500));
  dir.WriteFile("short.wav", test::WavOfLength(500));
  // 160 wide characters at a font size of 24 are expected to be reported as wider than a
  // 1920-pixel screen.
  const std::string wide(160, 'W');
  const std::string warned =
      "[CustomizeSettingDlg]\nBannerFile=banner.bmp\n[Picture]\nImageCount=2\n[Pictures]\n"
      "File0=p.jpg\nFile0ShowCaption=1\nFile0CaptionFontSize=24\nFile0Caption=" + wide + "\n"
      "File1=p.jpg\nFile1Sound=long.wav\nFile1SceneDuration=2\n";
  const std::string fine =
      "[CustomizeSettingDlg]\nBannerFile=good-banner.bmp\n[Picture]\nImageCount=2\n[Pictures]\n"
      "File0=p.jpg\nFile0ShowCaption=1\nFile0Caption=Morning\n"
      "File1=p.jpg\nFile1Sound=short.wav\nFile1SceneDuration=2\n";
  dir.WriteFile("warned.ini", warned);
  dir.WriteFile("fine.ini", fine);
  const test::ProcessResult a = test::RunTool(dir, "pack " + dir.Path("warned.ini") + " -o " + dir.Path("A.scr") + " --player /bin/true");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_TRUE(Has(a.out, "warning: picture 0: its caption is ")) << a.out;
  EXPECT_TRUE(Has(a.out, "at 24 pt, wider than a 1920-pixel screen")) << a.out;
  EXPECT_TRUE(Has(a.out, "warning: the banner is 100x20; the settings dialog stretches it to 413x61")) << a.out;
  EXPECT_TRUE(Has(a.out, "warning: picture 1: its sound plays 3 s, longer than its scene of 2 s")) << a.out;
  const test::ProcessResult b = test::RunTool(dir, "pack " + dir.Path("fine.ini") + " -o " + dir.Path("B.scr") + " --player /bin/true");
  ASSERT_EQ(b.exitCode, 0) << b.err;
  // The same layout with a short caption, a banner of the dialog's size and a short sound draws no
  // warning of any kind.
  EXPECT_FALSE(Has(b.out, "warning")) << b.out;
}

// The show meets every picture of a folder of PNG, icon and sideways JPEG
// files: none is skipped.
TEST_F(PackFolderTest, ConvertedPicturesAreShownNotSkipped) {
  test::Sandbox dir;
  // 8 x 8 = 64 pixels, all fully transparent to begin with.
  std::vector<uint32_t> clear(64, 0x00000000u);
  // The first 32 pixels, the top four rows, become opaque red, so the picture mixes opaque and
  // transparent pixels.
  for (int i = 0; i < 32; ++i) clear[i] = 0xFFFF0000u;
  dir.WriteFile("show/1.png", test::EncodePng(8, 8, clear));
  dir.WriteFile("show/2.ico", test::EncodeIcon({{8, 8, clear}}));
  // The EXIF segment gives orientation 8, in big-endian byte order, which makes this JPEG a
  // sideways one.
  dir.WriteFile("show/3.jpg", test::WithSegment(test::EncodeBaselineJpeg(test::Quadrants(32, 16)),
                                                test::ExifSegment(8, test::ByteOrder::kMotorola)));
  const std::string out = dir.Path("Show.scr");
  const test::ProcessResult pack =
      test::RunTool(dir, "pack " + dir.Path("show") + " -o " + out + " --player " + test::Quote(test::ShowRunnerPath()));
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_EQ(test::LineCount(pack.out), 4) << pack.out;  // three pictures changed, and the summary
  // Simulates 30 seconds of the show: no picture may be skipped, and each of the three must come
  // up as a slide.
  const std::vector<test::TraceEvent> trace = test::Simulate(dir, out, "--seconds 30");
  EXPECT_TRUE(test::Events(trace, "skip").empty());
  EXPECT_GE(test::Events(trace, "slide").size(), 3u);
}

}  // namespace
}  // namespace ls
