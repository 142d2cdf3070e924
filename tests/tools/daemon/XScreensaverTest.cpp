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
  std::string Env() const {
    return "env HOME=" + ls::test::Quote(Home()) + " XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_RUNTIME_DIR= TMPDIR=" +
           ls::test::Quote(Home() + "/tmp") + " DISPLAY=" + ls::test::Quote(std::getenv("DISPLAY"));
  }
  int AsUser(const std::string& command) const {
    return Shell("runuser -u " + std::string(kUser) + " -- " + Env() + " sh -c " + ls::test::Quote(command));
  }

  // Pixels of the screen that are red.
  int RedOnScreen() {
    const int w = DisplayWidth(display_, DefaultScreen(display_));
    const int h = DisplayHeight(display_, DefaultScreen(display_));
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image) return -1;
    int red = 0;
    for (int y = 0; y < h; y += 4)
      for (int x = 0; x < w; x += 4) red += (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFF0000;
    XDestroyImage(image);
    return red * 16;
  }

  uid_t uid_ = 0;  // the user's, once the display lets it in
  std::unique_ptr<PreviewProcess> daemon_;
};

TEST_F(XScreensaverTest, ShowsTheInstalledScreensaverAndEndsItWithTheDaemon) {
  const std::string picture = box.WriteFile("media/red.bmp", ls::test::SolidBmp(64, 48, 0xFF0000));
  const std::string saver =
      ls::test::Pack(box, ls::test::PicturesSection({picture}, 60), "Red.scr", ls::test::PlayerPath());
  ASSERT_EQ(Shell("chmod a+r " + ls::test::Quote(saver)), 0);
  ASSERT_EQ(AsUser(ls::test::Quote(ls::test::ToolPath()) + " install " + ls::test::Quote(saver) + " >/dev/null"), 0);
  const std::string copy = Home() + "/.local/share/lanternslide/screensavers/Red.scr";
  ASSERT_TRUE(fs::exists(copy));

  const std::string log = box.Path("xscreensaver.log");
  daemon_ = std::make_unique<PreviewProcess>(
      std::vector<std::string>{"/bin/sh", "-c",
                               "exec runuser -u " + std::string(kUser) + " -- " + Env() + " xscreensaver -no-splash"},
      log);
  ASSERT_TRUE(daemon_->Spawned());
  // The daemon answers once it is up.
  bool up = false;
  for (const auto end = Clock::now() + lstest::kDeadline; !up && Clock::now() < end;) {
    up = AsUser("xscreensaver-command -time >/dev/null 2>&1") == 0;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_TRUE(up) << ls::test::ReadFile(log);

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

}  // namespace
