// The show window in-process on the headless backends: what the trace does
// not show (Alt keys, the system command filter, the cursor, the background).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/app/headless/HeadlessLoop.h"
#include "platform/app/headless/HeadlessWindow.h"
#include "show/ScreensaverForm.h"
#include "tests/support/Packages.h"
#include "tests/support/Pictures.h"
#include "tests/support/Sounds.h"
#include "tests/support/Tool.h"
#include "tests/support/linux/LibraryEncoders.h"

namespace ls {
namespace {

// A direct-run show in a sandbox, whose temporary folder this test process
// uses while it lives.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetApplication(&loop);
    window.SetCursorPos({200, 150});
    window.Show();
  }
  void TearDown() override {
    SetApplication(nullptr);
  }

  std::unique_ptr<TScreensaverForm> Start(const std::string& extraIni, ShowObserver* observer = nullptr) {
    test::WriteDirectRunSettings(box, test::PicturesSection({box.WriteFile("media/p.bmp", test::SolidBmp(32, 24, 0xFF0000))}, 1) + extraIni);
    ShowEnvironment env;
    env.programPath = box.WriteFile("player", "no package here");
    env.window = &window;
    env.media = BackendKind::kHeadless;
    env.observer = observer;
    return std::make_unique<TScreensaverForm>(env);
  }

  test::Sandbox box;
  HeadlessLoop loop{0};
  HeadlessWindow window{loop, 400, 300};
};

TEST_F(FormTest, AnyKeyWithAltEndsTheShowOnlyWithKeyExit) {
  for (bool keyExit : {true, false}) {
    loop.ResetTerminated();
    auto form = Start(std::string("[ExitOption]\nExitOnKeyPress=") + (keyExit ? "1" : "0") + "\n");
    ScriptedInput altF4;
    altF4.kind = ScriptedInput::Kind::kKey;
    altF4.code = 0x73;
    altF4.alt = true;
    window.Deliver(altF4);
    EXPECT_EQ(loop.Terminated(), keyExit);
  }
}

// A handler that fails between the frames of a slide's transition (here the
// music's, through its observer) ends only itself: the transition completes
// and the slides go on.
TEST_F(FormTest, AFailingHandlerDuringATransitionEndsOnlyItself) {
  struct SecondTrackFails : ShowObserver {
    void ShowStarted(bool, int, int) override {}
    void SplashStarted(const std::optional<std::string>&, int) override {}
    void SlideStarted(int, int, int, bool) override { ++slides; }
    void SlideSkipped(int, SkipReason) override {}
    void TransitionCompleted(std::optional<int>) override { ++completes; }
    void SoundStarted(int, const std::string&) override {}
    void TrackStarted(int, const std::string&) override {
      if (++tracks == 2) {
        inTransition = slides > completes;
        throw std::runtime_error("the track's handler fails");
      }
    }
    void TrackEnded(int) override {}
    void ShowEnding(ExitReason) override {}
    int slides = 0, completes = 0, tracks = 0;
    bool inTransition = false;
  } observer;
  int failures = 0;
  loop.OnException = [&](std::exception_ptr) { ++failures; };
  // The first track (300 ms) starts at 1100; the second a second after its
  // end, during the first slide's transition (2100 to 4100).
  const std::string track = box.WriteFile("media/t.wav", test::WavOfLength(300));
  auto form = Start("[Music]\nMusicCount=1\nPlayMusicInterval=1\nPlayMusicLoop=1\n[Musics]\nMusic1=" + track + "\n",
                    &observer);
  loop.RunFor(9000);
  EXPECT_GE(observer.tracks, 2);
  EXPECT_TRUE(observer.inTransition) << "the failure did not come during a transition";
  EXPECT_EQ(failures, 1);
  EXPECT_GE(observer.completes, 2) << "the show stalled after the failing handler";
  EXPECT_GE(observer.slides, 2);
}

TEST_F(FormTest, RefusesOnlyTheScreensaverCommand) {
  auto form = Start("");
  EXPECT_TRUE(form->WMSysCommand(0xF140));
  EXPECT_TRUE(form->WMSysCommand(0xF14F));  // the low four bits do not count
  EXPECT_FALSE(form->WMSysCommand(0xF020));  // minimise
  EXPECT_FALSE(form->WMSysCommand(0xF170));  // monitor power
}

TEST_F(FormTest, CursorHiddenDuringTheShowAndReferenceTaken) {
  auto form = Start("");
  EXPECT_FALSE(window.CursorVisible());
  EXPECT_EQ(form->LastCursorPos(), (Point{200, 150}));
  form.reset();
  EXPECT_TRUE(window.CursorVisible());
}

struct BackgroundCase {
  const char* name;
  bool write;         // write the file at all
  bool decodable;     // with a picture in it
  int expectedMod;
};

class Backgrounds : public FormTest, public ::testing::WithParamInterface<BackgroundCase> {};

// A background file that is missing, or exists but cannot be decoded, leaves
// the colour alone (BackgroundMod 1); a good one keeps BackgroundMod 2.
TEST_P(Backgrounds, FallBackToTheColour) {
  const BackgroundCase c = GetParam();
  std::string path = box.Path("media/bg.bmp");
  if (c.write) {
    if (c.decodable) box.WriteFile("media/bg.bmp", test::SolidBmp(8, 8, 0x123456));
    else box.WriteFile("media/bg.bmp", "BM but broken");
  }
  auto form = Start("[Background]\nBackgroundMod=2\nBackgroundImageMode=1\nBackgroundImage=" + path + "\n");
  EXPECT_EQ(form->BackgroundMod(), c.expectedMod);
  EXPECT_TRUE(loop.RunFor(3000));  // and the show goes on
  EXPECT_EQ(form->CurrentPicture(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Backgrounds,
                         ::testing::Values(BackgroundCase{"Good", true, true, 2},
                                           BackgroundCase{"Missing", false, false, 1},
                                           BackgroundCase{"Undecodable", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ls
