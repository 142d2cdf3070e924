// pack and inspect as a person runs them: exit codes and messages.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/Packages.h"
#include "tests/support/Pictures.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sounds.h"
#include "tests/support/Tool.h"

namespace ls {
namespace {

namespace fs = std::filesystem;


class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tool runs as a separate process, so these tests skip when it is not built.
    if (!fs::exists(test::ToolPath())) GTEST_SKIP() << "lanternslide-tool is not built";
  }
};

TEST_F(ToolTest, PackAndInspectExitCodes) {
  test::Sandbox dir;
  // Noise bytes named a.jpg still pack; the extraction below expects them back unchanged.
  test::WriteFile(dir.Path("a.jpg"), test::Noise(5000, 1));
  test::WriteFile(dir.Path("s.wav"), test::Noise(700, 2));
  test::WriteFile(dir.Path("p.ini"), "[Picture]\nImageCount=1\n[Pictures]\nFile0=a.jpg\nFile0Sound=s.wav\n");

  EXPECT_EQ(test::RunTool(dir, "pack --help").exitCode, 0);
  EXPECT_EQ(test::RunTool(dir, "inspect --help").exitCode, 0);
  // Exit code 2 is for usage errors: no input, no -o, no file to inspect, or two files to inspect.
  EXPECT_EQ(test::RunTool(dir, "pack").exitCode, 2);
  EXPECT_EQ(test::RunTool(dir, "pack " + dir.Path("p.ini")).exitCode, 2);  // no -o
  EXPECT_EQ(test::RunTool(dir, "inspect").exitCode, 2);
  EXPECT_EQ(test::RunTool(dir, "inspect a b").exitCode, 2);

  const std::string out = dir.Path("Saver.scr");
  // Any program can stand in front as the player; /bin/true is small and always present.
  test::ProcessResult pack = test::RunTool(dir, "pack " + dir.Path("p.ini") + " -o " + out + " --player /bin/true");
  EXPECT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_EQ(pack.err, "");
  test::ProcessResult inspect = test::RunTool(dir, "inspect " + out + " --extract " + dir.Path("x"));
  EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_NE(inspect.out.find("picture 0"), std::string::npos);
  EXPECT_NE(inspect.out.find("sound of picture 0"), std::string::npos);
  // Extraction names each block by its role and index: Picture0.jpg, and PictureSound0.wav for
  // that picture's sound.
  EXPECT_EQ(test::ReadFile(dir.Path("x/Picture0.jpg")), test::Noise(5000, 1));
  EXPECT_EQ(test::ReadFile(dir.Path("x/PictureSound0.wav")), test::Noise(700, 2));

  // A program with no package behind it is refused with exit code 1 and a one-line message.
  test::ProcessResult bare = test::RunTool(dir, "inspect /bin/true");
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_EQ(test::LineCount(bare.err), 1) << bare.err;
  // A missing settings file is refused the same way, and no output file is left behind.
  test::ProcessResult missing = test::RunTool(dir, "pack " + dir.Path("none.ini") + " -o " + out + ".2 --player /bin/true");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(test::LineCount(missing.err), 1) << missing.err;
  EXPECT_FALSE(fs::exists(out + ".2"));
}

TEST_F(ToolTest, PackUsesThePlayerBesideTheTool) {
  // Without --player, the tool takes the player from the bin folder of the build tree.
  const std::string player = std::string(LS_BINARY_DIR) + "/bin/lanternslide";
  if (!fs::exists(player)) GTEST_SKIP() << "the player is not built";
  test::Sandbox dir;
  // Settings naming no picture still pack, unlike a folder with no picture in it.
  test::WriteFile(dir.Path("p.ini"), "[Picture]\nImageCount=0\n");
  EXPECT_EQ(test::RunTool(dir, "pack " + dir.Path("p.ini") + " -o " + dir.Path("S.scr")).exitCode, 0);
  const std::string whole = test::ReadFile(dir.Path("S.scr"));
  const std::string program = test::ReadFile(player);
  // The built screensaver starts with the player's bytes unchanged.
  EXPECT_EQ(whole.substr(0, program.size()), program);
  EXPECT_EQ(test::RunTool(dir, "inspect " + dir.Path("S.scr")).exitCode, 0);
}

// A screensaver made for Windows (here: any program bytes in front) put
// behind our player: the same package, the same show.
TEST_F(ToolTest, RepackPutsAFilesPackageBehindAnotherPlayer) {
  test::Sandbox dir;
  const std::string picture = dir.WriteFile("red.bmp", test::SolidBmp(32, 24, 0xFF0000));
  test::WriteFile(dir.Path("p.ini"), "[Picture]\nImageCount=1\n[Pictures]\nFile0=" + picture + "\nFile0SceneDuration=1\n");
  const std::string windowsProgram = dir.WriteFile("Windows.scr.program", "MZ" + test::Noise(3000, 4));
  ASSERT_EQ(test::RunTool(dir, "pack " + dir.Path("p.ini") + " -o " + dir.Path("Lakes.scr") + " --player " + windowsProgram).exitCode, 0);

  const std::string out = dir.Path("linux/Lakes.scr");
  fs::create_directories(dir.Path("linux"));
  const test::ProcessResult repack =
      test::RunTool(dir, "repack " + dir.Path("Lakes.scr") + " -o " + out + " --player " + test::Quote(test::ShowRunnerPath()));
  ASSERT_EQ(repack.exitCode, 0) << repack.err;
  const std::string windows = test::ReadFile(dir.Path("Lakes.scr")), linux = test::ReadFile(out);
  const std::string runner = test::ReadFile(test::ShowRunnerPath());
  // repack drops the 3002-byte front and puts the runner there instead; for example, a runner of R
  // bytes and a file of W bytes give R + W - 3002.
  ASSERT_EQ(linux.size(), runner.size() + windows.size() - 3002);
  EXPECT_EQ(linux.substr(0, runner.size()), runner);
  EXPECT_EQ(linux.substr(runner.size()), windows.substr(3002));
  // The repacked file must be executable by its owner.
  EXPECT_TRUE(fs::status(out).permissions() != fs::perms::none &&
              (fs::status(out).permissions() & fs::perms::owner_exec) != fs::perms::none);
  // The same show, whichever file is simulated: the same trace and the same
  // frames on screen.
  fs::create_directories(dir.Path("frames-linux"));
  fs::create_directories(dir.Path("frames-windows"));
  const test::ProcessResult onLinux =
      test::RunTool(dir, "simulate " + out + " --seconds 10 --frames " + dir.Path("frames-linux"));
  const test::ProcessResult onWindows = test::RunTool(
      dir, "simulate " + dir.Path("Lakes.scr") + " --seconds 10 --frames " + dir.Path("frames-windows"));
  // Both files simulate the same 10 seconds and must print the same trace.
  EXPECT_EQ(onLinux.out, onWindows.out);
  std::vector<std::string> frames;
  // The frames are listed from the Windows run; each must also exist, with the same bytes, in the
  // Linux run.
  for (const auto& entry : fs::directory_iterator(dir.Path("frames-windows")))
    frames.push_back(entry.path().filename().string());
  ASSERT_FALSE(frames.empty());
  for (const std::string& frame : frames)
    EXPECT_EQ(test::ReadFile(dir.Path("frames-linux/" + frame)),
              test::ReadFile(dir.Path("frames-windows/" + frame)))
        << frame;

  // Repacking a program with no package behind it is refused with exit code 1, one line, and no
  // output file.
  const test::ProcessResult bare = test::RunTool(dir, "repack " + windowsProgram + " -o " + dir.Path("x.scr"));
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_EQ(test::LineCount(bare.err), 1) << bare.err;
  EXPECT_FALSE(fs::exists(dir.Path("x.scr")));
}

// inspect says which blocks this system's player will pass over, and why.
TEST_F(ToolTest, InspectNamesWhatThisPlayerWillSkip) {
  test::Sandbox dir;
  const test::Bytes good = test::SolidBmp(8, 8, 0x00FF00);
  // Starts from a valid WAV and then changes only its format tag.
  test::Bytes otherInWav = test::WavOfLength(100);
  otherInWav[20] = 0x30;  // the format tag: 0x0130, a codec no decoder here reads
  otherInWav[21] = 0x01;
  const std::string metafile = std::string("\x01\x00\x00\x00", 4) + test::Noise(100, 5);  // an EMF's first record
  const std::string wma = std::string("\x30\x26\xB2\x75", 4) + test::Noise(100, 6);       // a damaged ASF file
  // Each block is described by its size on disk and its type; 104 is the 4 leading bytes plus 100
  // noise bytes of the metafile and of the WMA data.
  const std::string settings =
      "[Music]\r\nMusicCount=1\r\n[Musics]\r\nMusic1Size=104\r\nMusic1Type=.wma\r\n"
      "[Picture]\r\nImageCount=2\r\n[Pictures]\r\nFile0DiskSize=104\r\nFile0Type=.emf\r\n"
      "FileSound0DiskSize=" + std::to_string(otherInWav.size()) + "\r\nFileSound0Type=.wav\r\n"
      "File1DiskSize=" + std::to_string(good.size()) + "\r\nFile1Type=.bmp\r\n";
  // Front to back: the reading order turned round, then the settings and the trailer.
  const std::string front = test::ToString(good) + test::ToString(otherInWav) + metafile + wma;
  // BareScreensaver puts the settings and the trailer after these blocks.
  dir.WriteFile("Made.scr", test::BareScreensaver("MZ" + front, settings));
  const test::ProcessResult inspect = test::RunTool(dir, "inspect " + dir.Path("Made.scr"));
  EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
  for (const char* line : {"skipped by this player: music 1 (Music1.wma): Windows Media audio or MP3 data that does not decode",
                           "skipped by this player: picture 0 (Picture0.emf): an enhanced metafile",
                           "skipped by this player: sound of picture 0 (PictureSound0.wav): a WAV holding compressed data (format 0x0130)"})
    EXPECT_NE(inspect.out.find(line), std::string::npos) << line << "\n" << inspect.out;
  // The valid BMP must not show up among the skipped blocks.
  EXPECT_EQ(inspect.out.find("picture 1 (Picture1.bmp):"), std::string::npos) << inspect.out;
}

// Windows Media audio that decodes is no reason to skip (Debian's ffmpeg
// program makes the track).
TEST_F(ToolTest, InspectPassesWindowsMediaAudioThatDecodes) {
  test::Sandbox dir;
  const std::string wma = dir.Path("tone.wma");
  // Half a second of tone, encoded with the wmav2 codec.
  const test::ProcessResult made = test::MakeTone(dir, wma, 0.5, "-c:a wmav2");
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string picture = dir.WriteFile("p.bmp", test::SolidBmp(8, 8, 0x00FF00));
  // Packs one picture together with the WMA file as music track 1.
  const std::string scr = test::Pack(
      dir, test::PicturesSection({picture}, 1) + "[Music]\nMusicCount=1\n[Musics]\nMusic1=" + wma + "\n");
  const test::ProcessResult inspect = test::RunTool(dir, "inspect " + scr);
  EXPECT_EQ(inspect.exitCode, 0) << inspect.err;
  EXPECT_NE(inspect.out.find(".wma"), std::string::npos) << inspect.out;
  // The track is listed as .wma and nothing is reported as skipped.
  EXPECT_EQ(inspect.out.find("skipped"), std::string::npos) << inspect.out;
}

}  // namespace
}  // namespace ls
