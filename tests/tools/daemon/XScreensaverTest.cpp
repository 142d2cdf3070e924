// An installed screensaver under Debian's real xscreensaver daemon: install,
// activate, the picture on the screen, deactivate, the player gone and its
// working folder with it.
//
// xscreensaver refuses to run as root, so the daemon, the tool and the player
// run as the unprivileged user "nobody" (runuser), with a home of its own in
// the sandbox. The X server started by xvfb-run only lets in clients that
// hold its cookie, in a file readable by root alone: "xhost +local:" (run
// with that cookie) lets local clients of every user in for the test's life.
#include <dirent.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/Sounds.h"
#include "tests/support/Tool.h"
// Last: it includes Xlib, whose macros must not meet the headers above.
#include "tests/preview/PreviewX11Fixture.h"

namespace {

using lstest::Clock;
using lstest::PreviewProcess;
namespace fs = std::filesystem;

constexpr const char* kUser = "nobody";

// Pids of the processes whose program (first argument) is `program`.
std::vector<pid_t> ProcessesOf(const std::string& program) {
  std::vector<pid_t> pids;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream cmdline(e.path() / "cmdline");
    std::string first;
    std::getline(cmdline, first, '\0');
    if (first == program) pids.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return pids;
}

class XScreensaverTest : public lstest::PreviewX11Fixture {
 protected:
  void SetUp() override {
    PreviewX11Fixture::SetUp();
    if (IsSkipped()) return;
    if (::getuid() != 0) GTEST_SKIP() << "running the daemon as another user needs root (runuser)";
    for (const char* program : {"/usr/bin/xscreensaver", "/usr/bin/xscreensaver-command", "/usr/bin/xhost"})
      if (!fs::exists(program)) GTEST_SKIP() << program << " is not installed (scripts/install-deps.sh)";
    const struct passwd* user = ::getpwnam(kUser);
    if (!user) GTEST_SKIP() << "no user " << kUser;
    // The user needs to reach the player beside the tool and its own home.
    ASSERT_EQ(Shell("chmod a+rx " + ls::test::Quote(box.Root())), 0);
    fs::create_directories(Home() + "/tmp");
    ASSERT_EQ(Shell("chown -R " + std::string(kUser) + " " + ls::test::Quote(Home())), 0);
    ASSERT_EQ(Shell("xhost +local: >/dev/null"), 0);
    uid_ = user->pw_uid;
  }
  void TearDown() override {
    if (daemon_) {
      AsUser("xscreensaver-command -exit >/dev/null 2>&1");
      if (daemon_->WaitForExit() < 0) kill(daemon_->Pid(), SIGTERM);
      daemon_.reset();
    }
    if (display_ && uid_ != 0) Shell("xhost -local: >/dev/null");
    PreviewX11Fixture::TearDown();
  }

  std::string Home() const { return box.Path("home"); }
  static int Shell(const std::string& command) { return std::system(command.c_str()); }
  // The user's environment; players built with the sanitizers skip their
  // leak check at exit, whose scan would be timed with their end.
  std::string Env() const {
    return "env HOME=" + ls::test::Quote(Home()) + " XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_RUNTIME_DIR= TMPDIR=" +
           ls::test::Quote(Home() + "/tmp") + " DISPLAY=" + ls::test::Quote(std::getenv("DISPLAY")) +
           " ASAN_OPTIONS=detect_leaks=0";
  }
  int AsUser(const std::string& command) const {
    return Shell("runuser -u " + std::string(kUser) + " -- " + Env() + " sh -c " + ls::test::Quote(command));
  }

  // Pixels of the screen that are red.
  // Red pixels on the screen, or in the columns [left, left + width).
  int RedOnScreen(int left = 0, int width = 0) {
    const int w = width ? width : DisplayWidth(display_, DefaultScreen(display_));
    const int h = DisplayHeight(display_, DefaultScreen(display_));
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), left, 0, w, h, AllPlanes, ZPixmap);
    if (!image) return -1;
    int red = 0;
    for (int y = 0; y < h; y += 4)
      for (int x = 0; x < w; x += 4) red += (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFF0000;
    XDestroyImage(image);
    return red * 16;
  }

  // A one-colour red screensaver (with `extra` settings) on the real player,
  // installed by the user; returns the installed copy.
  std::string InstallRedScreensaver(const std::string& extra = "") {
    const std::string picture = box.WriteFile("media/red.bmp", ls::test::SolidBmp(64, 48, 0xFF0000));
    const std::string saver =
        ls::test::Pack(box, ls::test::PicturesSection({picture}, 60) + extra, "Red.scr", ls::test::PlayerPath());
    EXPECT_EQ(Shell("chmod a+r " + ls::test::Quote(saver)), 0);
    EXPECT_EQ(AsUser(ls::test::Quote(ls::test::ToolPath()) + " install " + ls::test::Quote(saver) + " >/dev/null"), 0);
    return Home() + "/.local/share/lanternslide/screensavers/Red.scr";
  }

  // Starts the daemon as the user (with `extraEnv` for it and its hacks);
  // true once it answers.
  bool StartDaemon(const std::string& extraEnv = "") {
    daemon_ = std::make_unique<PreviewProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec runuser -u " + std::string(kUser) + " -- " + Env() + " " +
                                                      extraEnv + " xscreensaver -no-splash"},
        Log());
    if (!daemon_->Spawned()) return false;
    for (const auto end = Clock::now() + lstest::kDeadline; Clock::now() < end;) {
      if (AsUser("xscreensaver-command -time >/dev/null 2>&1") == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }
  std::string Log() const { return box.Path("xscreensaver.log"); }

  uid_t uid_ = 0;  // the user's, once the display lets it in
  std::unique_ptr<PreviewProcess> daemon_;
};

TEST_F(XScreensaverTest, ShowsTheInstalledScreensaverAndEndsItWithTheDaemon) {
  const std::string copy = InstallRedScreensaver();
  ASSERT_TRUE(fs::exists(copy));
  ASSERT_TRUE(StartDaemon()) << ls::test::ReadFile(Log());
  const std::string log = Log();

  ASSERT_EQ(AsUser("xscreensaver-command -activate >/dev/null"), 0);
  const int screen = DisplayWidth(display_, 0) * DisplayHeight(display_, 0);
  int red = 0;
  for (const auto end = Clock::now() + lstest::kDeadline; Clock::now() < end;) {
    red = RedOnScreen();
    if (red >= screen / 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_GE(red, screen / 2) << ls::test::ReadFile(log);
  const std::vector<pid_t> players = ProcessesOf(copy);
  ASSERT_EQ(players.size(), 1u) << ls::test::ReadFile(log);

  ASSERT_EQ(AsUser("xscreensaver-command -deactivate >/dev/null"), 0);
  const auto deactivated = Clock::now();
  while (kill(players[0], 0) == 0 && Clock::now() - deactivated < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_LT(Clock::now() - deactivated, std::chrono::seconds(2)) << "the player outlived the daemon's window";
  EXPECT_TRUE(fs::is_empty(Home() + "/tmp")) << "the player left its working folder";
}

// The display split into two monitors: the daemon runs a player in a window
// of each, both draw, and only one plays the music (SDL's disk audio driver
// writes what a player plays into a file, which only the sounding one opens).
TEST_F(XScreensaverTest, TwoMonitorsGetTwoPlayersAndOneSound) {
  const int w = DisplayWidth(display_, 0), h = DisplayHeight(display_, 0);
  const std::string half = std::to_string(w / 2) + "/" + std::to_string(w / 2 / 4) + "x" + std::to_string(h) + "/" +
                           std::to_string(h / 4);
  const std::string whole = std::to_string(w) + "/" + std::to_string(w / 4) + "x" + std::to_string(h) + "/" +
                            std::to_string(h / 4);
  // Xvfb's one output is "screen"; its monitor becomes the left half.
  if (Shell("xrandr --setmonitor left " + half + "+0+0 screen >/dev/null 2>&1 && xrandr --setmonitor right " + half +
            "+" + std::to_string(w / 2) + "+0 none >/dev/null 2>&1") != 0) {
    Shell("xrandr --delmonitor left >/dev/null 2>&1");
    GTEST_SKIP() << "this X server cannot split its screen into monitors";
  }
  struct RestoreMonitors {
    std::string whole;
    ~RestoreMonitors() {
      Shell("xrandr --delmonitor right >/dev/null 2>&1; xrandr --delmonitor left >/dev/null 2>&1; "
            "xrandr --setmonitor screen " + whole + "+0+0 screen >/dev/null 2>&1");
    }
  } restore{whole};

  const std::string track = box.WriteFile("media/track.wav", ls::test::WavOfLength(60000));
  ASSERT_EQ(Shell("chmod -R a+rX " + ls::test::Quote(box.Path("media"))), 0);
  const std::string copy = InstallRedScreensaver("[Music]\nMusicCount=1\n[Musics]\nMusic1=" + track + "\n");
  const std::string audio = Home() + "/played.raw";
  ASSERT_TRUE(StartDaemon("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + ls::test::Quote(audio))) << ls::test::ReadFile(Log());
  ASSERT_EQ(AsUser("xscreensaver-command -activate >/dev/null"), 0);

  // Each monitor shows the 4:3 picture fitted to its half of the screen.
  std::vector<pid_t> players;
  int leftRed = 0, rightRed = 0;
  const int halfArea = w / 2 * h;
  for (const auto end = Clock::now() + lstest::kDeadline; Clock::now() < end;) {
    players = ProcessesOf(copy);
    leftRed = RedOnScreen(0, w / 2);
    rightRed = RedOnScreen(w / 2, w / 2);
    if (players.size() == 2 && leftRed >= halfArea / 2 && rightRed >= halfArea / 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_EQ(players.size(), 2u) << ls::test::ReadFile(Log());
  EXPECT_GE(leftRed, halfArea / 2) << "the left monitor shows no picture";
  EXPECT_GE(rightRed, halfArea / 2) << "the right monitor shows no picture";
  // The music starts a second after the splash step.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  int sounding = 0;
  for (pid_t pid : players) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
      if (fs::read_symlink(fd.path(), ec) == audio) ++sounding;
  }
  EXPECT_EQ(sounding, 1);

  ASSERT_EQ(AsUser("xscreensaver-command -deactivate >/dev/null"), 0);
  const auto deactivated = Clock::now();
  for (pid_t pid : players)
    while (kill(pid, 0) == 0 && Clock::now() - deactivated < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_LT(Clock::now() - deactivated, std::chrono::seconds(2)) << "a player outlived the daemon's window";
  EXPECT_TRUE(fs::is_empty(Home() + "/tmp")) << "a player left its working folder";
}

}  // namespace
