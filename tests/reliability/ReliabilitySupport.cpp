/*
 * Adds to the shared sandbox a sentinel folder made at construction, a base project written into
 * the sandbox's media folder, and one run-and-check routine. RunDamaged runs the `simulate`
 * command of the tool under a kill timeout, parses its trace, checks which pictures were shown or
 * skipped, and then calls ExpectNothingLeft. ExpectNothingLeft checks that the temporary folder is
 * empty and that the sentinel still holds only its one file with its first content. Each test
 * builds its show with Project or its own files, packs it, and hands the result to RunDamaged.
 */
#include "tests/reliability/ReliabilitySupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ls::test {

namespace fs = std::filesystem;

namespace {
// A GIF of one colour.
Bytes SolidGif(int w, int h) {
  // Every pixel takes palette index 2, so the whole picture is the third colour. The count w*h is
  // computed in size_t (40x30 gives 1200 indices).
  return EncodeGif(w, h, {0x2040a0, 0xe0c030, 0x109050, 0xffffff},
                   std::vector<uint8_t>(static_cast<size_t>(w) * h, 2));
}
}  // namespace

ReliabilitySandbox::ReliabilitySandbox() {
  // Made before any run, so a clean-up that deletes more than its own working folder shows up as a
  // missing or changed keep.txt.
  sentinel_ = Path("sentinel");
  fs::create_directories(sentinel_);
  test::WriteFile(sentinel_ + "/keep.txt", std::string_view("keep"));
}

std::string ReliabilitySandbox::Project(const std::string& picture2) const {
  const std::vector<std::string> files = {
      WriteFile("media/p0.jpg", SolidJpeg(96, 64, 0x3060c0)),
      WriteFile("media/p1.bmp", SolidBmp(80, 60, 0xc06030)),
      picture2.empty() ? WriteFile("media/p2.gif", SolidGif(40, 30)) : picture2,
      WriteFile("media/p3.jpg", SolidJpeg(120, 90, 0x30c060)),
  };
  const std::string chime = WriteFile("media/chime.wav", WavOfLength(200));
  const std::string music = WriteFile("media/music.wav", WavOfLength(1500));
  return "[Identify]\nId=reliability-1\n[Transition]\nTransitionStep=8\n"
         "[Music]\nMusicCount=1\nPlayMusicLoop=1\n[Musics]\nMusic1=" + music + "\n" +
         PicturesSection(files, 1, "File{i}TransitionMode=0\n", "ShowImageRandomly=0\n",
                         {{"File1Sound", chime}});
}

void ReliabilitySandbox::ExpectNothingLeft() const {
  std::vector<std::string> left;
  // Full paths are kept so that the failure message can name the first leftover.
  for (const auto& e : fs::directory_iterator(TempFolder())) left.push_back(e.path().string());
  EXPECT_TRUE(left.empty()) << "left in the temporary folder: " << (left.empty() ? "" : left[0]);
  std::vector<std::string> beside;
  // The names are compared against exactly {"keep.txt"}, so both an added file and a deleted one
  // fail.
  for (const auto& e : fs::directory_iterator(sentinel_)) beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(ReadFile(sentinel_ + "/keep.txt"), "keep");
}

std::vector<TraceEvent> ReliabilitySandbox::RunDamaged(const std::string& file,
                                                       const std::set<int>& shown,
                                                       const std::set<int>& skipped,
                                                       int seconds) const {
  // A hang ends in SIGKILL and an exit status that fails the test.
  const ProcessResult r = Run(*this, "timeout -s KILL 120 " + Quote(ToolPath()) + " simulate " + Quote(file) +
                                         " --size 320x240 --seconds " + std::to_string(seconds));
  EXPECT_EQ(r.exitCode, 0) << "simulate failed: " << r.err;
  const std::vector<TraceEvent> trace = ParseTrace(r.out);
  // workdir_removed is only checked when the trace reaches its `end` event; the exit code check
  // above still covers a run that stops earlier.
  if (!trace.empty() && trace.back().ev == "end") {
    EXPECT_TRUE(trace.back().Bool("workdir_removed"));
  }
  std::set<int> slides, skips;
  for (const auto& e : trace) {
    if (e.ev == "slide") slides.insert(e.Int("index"));
    if (e.ev == "skip") skips.insert(e.Int("index"));
  }
  for (int i : shown) EXPECT_TRUE(slides.count(i)) << "picture " << i << " was not shown\n" << r.out;
  for (int i : skipped) {
    EXPECT_FALSE(slides.count(i)) << "damaged picture " << i << " was shown";
    EXPECT_TRUE(skips.count(i)) << "damaged picture " << i << " was not skipped\n" << r.out;
  }
  // EXPECT does not stop the test, so the leftover check runs after every run, even one whose
  // slide checks failed.
  ExpectNothingLeft();
  return trace;
}

}  // namespace ls::test
