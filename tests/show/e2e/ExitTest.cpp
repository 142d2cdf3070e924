// Exit rules, preferences and the working folder, through `simulate`.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/Packages.h"
#include "tests/support/Pictures.h"
#include "tests/support/Sounds.h"
#include "tests/support/Tool.h"
#include "tests/support/linux/LibraryEncoders.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

// One row of the exit table: exitOptions goes under the [ExitOption] header, input is handed to
// --input inside single quotes, and name becomes the test's name through the lambda at the end of
// the instantiation, so each name must be unique.
struct ExitCase {
  const char* name;
  const char* exitOptions;  // [ExitOption] lines
  const char* input;
  const char* reason;  // expected exit reason
  uint32_t at;         // expected time of the exit (0: the time limit)
};

class ExitRules : public ::testing::TestWithParam<ExitCase> {};

// Each case runs one red 32x24 picture in direct-run mode for 8 s on a 640x480 view and checks
// that the case's input ends the show exactly once, for the expected reason and at the expected
// time.
TEST_P(ExitRules, EndTheShowAsChosen) {
  const ExitCase c = GetParam();
  Sandbox box;
  WriteDirectRunSettings(box, PicturesSection({box.WriteFile("media/p.bmp", SolidBmp(32, 24, 0xFF0000))}, 1) +
                             "[ExitOption]\n" + c.exitOptions);
  // 640x480: the cursor starts at (320, 240).
  const auto trace =
      Simulate(box, ShowRunnerPath(), std::string("--size 640x480 --seconds 8 --input '") + c.input + "'");
  // Exactly one exit event is required, so a second trigger after the first must not add another
  // exit.
  const auto exits = Events(trace, "exit");
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].Str("reason"), c.reason);
  // A case with at 0 expects the 8000 ms limit set by --seconds 8; a tolerance of 2 ms allows for
  // the message pass that handles the input.
  EXPECT_NEAR(exits[0].t, c.at ? c.at : 8000u, 2);
  // The trace must close with its end event even when the show was stopped early.
  EXPECT_EQ(trace.back().ev, "end");
}

// kNone turns off all three triggers, yet the EscWithoutKeyExit case still expects reason esc, so
// Esc ends the show regardless of ExitOnKeyPress; MoveOff sets only the mouse key and leaves the
// others unset.
constexpr const char* kNone = "ExitOnMouseMove=0\nExitOnMouseClick=0\nExitOnKeyPress=0\n";
constexpr const char* kAll = "ExitOnMouseMove=1\nExitOnMouseClick=1\nExitOnKeyPress=1\n";

// Inputs are time:kind:arguments, joined by semicolons; the move cases bound the threshold, with
// 10 pixels on one axis from the reference kept and 11 ending the show, whether to the right or
// downward.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitRules,
    ::testing::Values(
        ExitCase{"EscWithoutKeyExit", kNone, "3000:key:65;3500:key:27", "esc", 3500},
        ExitCase{"AnyKey", kAll, "3000:key:65", "key", 3000},
        ExitCase{"KeyExitOff", kNone, "3000:key:65;3100:key:32", "time", 0},
        ExitCase{"ClickOn", kAll, "3000:click", "click", 3000},
        ExitCase{"ClickOff", kNone, "3000:click", "time", 0},
        ExitCase{"TenRightStays", kAll, "3000:move:330,240", "time", 0},
        ExitCase{"TenDownStays", kAll, "3000:move:320,250", "time", 0},
        ExitCase{"ElevenRightEnds", kAll, "3000:move:331,240", "move", 3000},
        ExitCase{"ElevenDownEnds", kAll, "3000:move:320,251", "move", 3000},
        // Slow steps of 10 pixels never end it: the reference follows.
        ExitCase{"SlowSteps", kAll, "1000:move:330,240;1100:move:340,240;1200:move:350,250", "time", 0},
        // 300 pixels left is harmless and becomes the reference: 11 to the
        // right of it ends the show, though it is far left of the start.
        ExitCase{"LeftMovesReference", kAll, "3000:move:20,240;3500:move:31,240", "move", 3500},
        ExitCase{"MoveOff", "ExitOnMouseMove=0\n", "3000:move:600,400", "time", 0},
        ExitCase{"Deactivation", kNone, "3000:deactivate", "deactivate", 3000}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// The user settings file counts only when its Id matches the package's.
TEST(Preferences, UserSettingsFileAppliesOnlyWithTheSameId) {
  // Both branches build their own Sandbox, so the second run sees none of the first run's files.
  for (bool matching : {true, false}) {
    Sandbox box;
    // The package sets step 3, transition style 5 and key exit on; the user file below overrides
    // all three only when its Id matches this one.
    const std::string scr = Pack(box, PicturesSection({box.WriteFile("media/p.bmp", SolidBmp(32, 24, 0xFF0000))}, 1,
                        "File{i}TransitionMode=5\n") +
        "[Identify]\nId=2026-12-11 10:00\n[Transition]\nTransitionStep=3\n"
        "[ExitOption]\nExitOnKeyPress=1\n");
    // With a match the result is step 9, style 0 and key exit off, so the key at 4000 ms is
    // ignored and the show runs to its 6 s limit with reason time; without a match the package
    // values stand and the key ends it.
    WriteUserSettings(box, scr, std::string("[Identify]\nId=") +
                                   (matching ? "2026-12-11 10:00" : "2025-01-01 09:00") +
                                   "\n[UserSetting]\nTransitionStep=9\nUserShowTransition=0\n"
                                   "[ExitOption]\nExitOnKeyPress=0\n");
    const auto trace = Simulate(box, scr, "--seconds 6 --input 4000:key:65");
    const auto slides = Events(trace, "slide");
    ASSERT_FALSE(slides.empty());
    EXPECT_EQ(slides[0].Int("step"), matching ? 9 : 3);
    EXPECT_EQ(slides[0].Int("style"), matching ? 0 : 5);
    const auto exits = Events(trace, "exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].Str("reason"), matching ? "time" : "key");
  }
}

// shown is the expected value of the first slide's caption flag for the three inputs.
struct CaptionCase {
  bool showCaption;
  bool userShowCaption;
  const char* text;
  bool shown;
};

class Captions : public ::testing::TestWithParam<CaptionCase> {};

// A caption needs all three: the file's ShowCaption flag, the user's UserShowCaption preference,
// and non-empty caption text.
TEST_P(Captions, NeedFlagPreferenceAndText) {
  const CaptionCase c = GetParam();
  Sandbox box;
  const std::string scr = Pack(box, PicturesSection({box.WriteFile("media/p.bmp", SolidBmp(32, 24, 0xFF0000))}, 1,
                      std::string("File{i}ShowCaption=") + (c.showCaption ? "1" : "0") +
                          "\nFile{i}Caption=" + c.text + "\n") +
      "[Identify]\nId=x\n");
  // The user file carries the same Id x as the package, so its preference applies.
  WriteUserSettings(box, scr, std::string("[Identify]\nId=x\n[UserSetting]\nUserShowCaption=") +
                                 (c.userShowCaption ? "1" : "0") + "\n");
  const auto slides = Events(Simulate(box, scr, "--seconds 5"), "slide");
  ASSERT_FALSE(slides.empty());
  EXPECT_EQ(slides[0].Bool("caption"), c.shown);
}

// The first case uses non-ASCII text, so captions must carry more than plain ASCII; the second
// shows that empty text hides the caption even when both flags are on.
INSTANTIATE_TEST_SUITE_P(Cases, Captions,
                         ::testing::Values(CaptionCase{true, true, "Lake · 湖", true},
                                           CaptionCase{true, true, "", false},
                                           CaptionCase{false, true, "Lake", false},
                                           CaptionCase{true, false, "Lake", false}),
                         [](const ::testing::TestParamInfo<CaptionCase>& info) {
                           // The four cases differ in at least one of the three parts, so the
                           // generated names, for example WantedUserOnWithText, are distinct;
                           // *c.text is false only for the empty string.
                           const CaptionCase& c = info.param;
                           return std::string(c.showCaption ? "Wanted" : "NotWanted") +
                                  (c.userShowCaption ? "UserOn" : "UserOff") +
                                  (*c.text ? "WithText" : "NoText");
                         });

// UserShowTransition off: style 0 for every picture, and the step is still handed on.
TEST(Preferences, TransitionsOffGiveStyleZeroAndKeepTheStep) {
  Sandbox box;
  const std::string scr = Pack(box, PicturesSection({box.WriteFile("media/a.bmp", SolidBmp(32, 24, 0xFF0000)),
                       box.WriteFile("media/b.bmp", SolidBmp(32, 24, 0x00FF00))},
                      1, "File{i}TransitionMode=-1\n") +
      "[Identify]\nId=y\n");
  // The package asks for TransitionMode -1 on every file; with UserShowTransition=0 the user file
  // still sets TransitionStep 10, which the slides must keep.
  WriteUserSettings(box, scr, "[Identify]\nId=y\n[UserSetting]\nUserShowTransition=0\nTransitionStep=10\n");
  const auto slides = Events(Simulate(box, scr, "--seconds 12"), "slide");
  // At least three slides over 12 s means the two pictures have come round again, so the rule is
  // checked past the first pass.
  ASSERT_GE(slides.size(), 3u);
  for (const auto& s : slides) {
    EXPECT_EQ(s.Int("style"), 0);
    EXPECT_EQ(s.Int("step"), 10);
  }
}

// In direct-run mode the media play from where they lie: the sound and track paths in the trace
// equal the sandbox paths written here.
TEST(DirectRun, MediaInPlaceStepFourAndNothingLeftBehind) {
  Sandbox box;
  const std::string picture = box.WriteFile("media/p.bmp", SolidBmp(32, 24, 0xFF0000));
  const std::string sound = box.WriteFile("media/s.wav", WavOfLength(200));
  WriteDirectRunSettings(box, PicturesSection({picture}, 1, "File{i}Sound=" + sound + "\n") +
                             "[Music]\nMusicCount=1\n[Musics]\nMusic1=" +
                             box.WriteFile("media/m.wav", WavOfLength(500)) + "\n");
  const auto trace = Simulate(box, ShowRunnerPath(), "--seconds 8");
  EXPECT_EQ(trace.front().Str("mode"), "direct");
  const auto slides = Events(trace, "slide");
  ASSERT_FALSE(slides.empty());
  // These settings give no TransitionStep, so 4 is the step a direct run uses when none is given.
  EXPECT_EQ(slides[0].Int("step"), 4);
  const auto sounds = Events(trace, "sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0].Str("file"), sound);
  const auto tracks = Events(trace, "track");
  ASSERT_FALSE(tracks.empty());
  EXPECT_EQ(tracks[0].Str("file"), box.Path("media/m.wav"));
  EXPECT_TRUE(trace.back().Bool("workdir_removed"));
  // The temporary folder holds nothing but the settings file it was given.
  std::vector<std::string> left;
  // directory_iterator gives no order, but exactly one entry is expected, so the comparison does
  // not depend on it.
  for (const auto& f : fs::directory_iterator(box.TempFolder())) left.push_back(f.path().filename());
  EXPECT_EQ(left, (std::vector<std::string>{"globalscreensaverini.ini"}));
}

// An exit handled in the same pass as a due timer: the show is closing, so
// the timer starts nothing (no slide, sound or track after the exit).
TEST(Shutdown, NothingNewStartsOnceTheShowIsClosing) {
  Sandbox box;
  const std::string track = box.WriteFile("media/t.wav", WavOfLength(300));
  const std::string sound = box.WriteFile("media/s.wav", WavOfLength(200));
  WriteDirectRunSettings(box, PicturesSection({box.WriteFile("media/p.bmp", SolidBmp(32, 24, 0xFF0000))}, 1,
                                              "File{i}Sound=" + sound + "\n") +
                                  "[Music]\nMusicCount=1\nPlayMusicInterval=0\n[Musics]\nMusic1=" + track + "\n");
  // Undisturbed, the first track starts at 1100 and the first slide at 2100.
  const auto undisturbed = Simulate(box, ShowRunnerPath(), "--seconds 3");
  ASSERT_FALSE(Events(undisturbed, "track").empty());
  ASSERT_FALSE(Events(undisturbed, "slide").empty());
  // The Esc key is then sent at exactly these two times, so the exit and the due track or slide
  // timer are handled in the same message pass.
  const uint32_t trackAt = Events(undisturbed, "track")[0].t, slideAt = Events(undisturbed, "slide")[0].t;
  for (const uint32_t at : {trackAt, slideAt}) {
    SCOPED_TRACE("Esc at " + std::to_string(at));
    const auto trace = Simulate(box, ShowRunnerPath(), "--seconds 10 --input " + std::to_string(at) + ":key:27");
    bool closing = false;
    // From the first exit event on, only exit, end and complete may follow; any slide, sound or
    // track after it fails the test.
    for (const auto& e : trace) {
      if (e.ev == "exit") closing = true;
      if (closing) {
        EXPECT_TRUE(e.ev == "exit" || e.ev == "end" || e.ev == "complete") << e.ev << " at " << e.t;
      }
    }
    // This also checks that the Esc at that time ended the show at all.
    EXPECT_TRUE(closing);
  }
}

TEST(Shutdown, WorkingFolderIsGoneAfterTheShow) {
  Sandbox box;
  const std::string scr = Pack(box, PicturesSection({box.WriteFile("media/p.bmp", SolidBmp(32, 24, 0xFF0000))}, 1, "File{i}Sound=" +
                      box.WriteFile("media/s.wav", WavOfLength(200)) + "\n"));
  // A folder left by a show that was killed goes at the next start.
  const std::string abandoned = box.PlantAbandonedPlayerFolder();
  const auto trace = Simulate(box, scr, "--seconds 5 --input 4000:key:27");
  EXPECT_EQ(Events(trace, "exit").at(0).Str("reason"), "esc");
  EXPECT_TRUE(trace.back().Bool("workdir_removed"));
  EXPECT_FALSE(fs::exists(abandoned));
  // Besides the planted folder, the show's own working folder for the picture sound must be gone,
  // leaving the temporary folder empty.
  EXPECT_TRUE(fs::is_empty(box.TempFolder()));
}

}  // namespace
}  // namespace ls::test
