// The player in hack mode, as screensaver daemons run it: the show inside a
// window of theirs (--root with XSCREENSAVER_WINDOW, or --window-id), and its
// orderly end on a termination signal or when that window goes away.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Sounds.h"
#include "tests/support/Tool.h"
// Last: it includes Xlib, whose macros must not meet the headers above.
#include "tests/preview/PreviewX11Fixture.h"

namespace {

using lstest::Clock;
using lstest::PreviewProcess;
namespace fs = std::filesystem;

class HostedShowTest : public lstest::PreviewX11Fixture {
 protected:
  // A screensaver of one red picture (scene 1 s, no splash) on the real
  // player, with `extra` settings.
  std::string RedScreensaver(const std::string& extra = "") {
    const std::string picture = box.WriteFile("media/red.bmp", ls::test::SolidBmp(64, 48, 0xFF0000));
    return ls::test::Pack(box, ls::test::PicturesSection({picture}, 1) + extra, "Red.scr",
                          ls::test::PlayerPath());
  }

  // Pixels of the window (its top-left w x h) that are red.
  int RedPixels(Window window, int w, int h) {
    XImage* image = XGetImage(display_, window, 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image) return -1;
    int red = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) red += (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFF0000;
    XDestroyImage(image);
    return red;
  }

  int WaitForRed(Window window, int w, int h, int atLeast) {
    int red = -1;
    for (const auto end = Clock::now() + lstest::kDeadline; Clock::now() < end;) {
      red = RedPixels(window, w, h);
      if (red >= atLeast) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return red;
  }

  // Milliseconds until the process ended by itself (the exit code in `code`).
  static long MsToExit(PreviewProcess& process, int& code) {
    const auto start = Clock::now();
    code = process.WaitForExit();
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  }

  int TopLevelWindows() {
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, DefaultRootWindow(display_), &root, &up, &children, &count);
    if (children) XFree(children);
    return static_cast<int>(count);
  }

  // Nothing of ours: without XDG_RUNTIME_DIR the sound system's client
  // keeps a folder of its own (pulse-*) in the temporary folder.
  bool NothingLeftInTheTemporaryFolder() {
    bool empty = true;
    for (const auto& e : fs::directory_iterator(box.TempFolder())) {
      if (e.path().filename().string().rfind("pulse-", 0) == 0) continue;
      ADD_FAILURE() << "left: " << e.path();
      empty = false;
    }
    return empty;
  }

  // The show has unpacked its package (the window comes up before).
  bool WaitForWorkingFolder() {
    for (const auto end = Clock::now() + lstest::kDeadline; Clock::now() < end;) {
      if (!box.WorkingFolders().empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
};

TEST_F(HostedShowTest, DrawsInTheDaemonsWindowOnlyFollowsItAndEndsOnTerm) {
  const ls::test::NoLeakCheckAtExit timedExit;
  const std::string saver = RedScreensaver();
  const Window host = MakeParent(320, 240);
  const Window neighbour = MakeParent(100, 80);  // filled with magenta by MakeParent
  const int topLevels = TopLevelWindows();
  char id[32];
  std::snprintf(id, sizeof id, "0x%lX", host);  // as xscreensaver writes it
  setenv("XSCREENSAVER_WINDOW", id, 1);
  PreviewProcess player({saver, "--root"}, ErrFile());
  unsetenv("XSCREENSAVER_WINDOW");
  ASSERT_TRUE(player.Spawned());

  const Window child = WaitForChild(host);
  ASSERT_NE(child, 0u) << ls::test::ReadFile(ErrFile());
  // The picture fills the daemon's window (stretched over a black ground).
  EXPECT_GE(WaitForRed(child, 320, 240, 320 * 240 / 2), 320 * 240 / 2);
  EXPECT_EQ(RedPixels(neighbour, 100, 80), 0);
  EXPECT_EQ(TopLevelWindows(), topLevels) << "the player opened a window of its own";
  ASSERT_EQ(box.WorkingFolders().size(), 1u);

  // The daemon resizes its window when the monitors change: the show follows.
  XResizeWindow(display_, host, 200, 150);
  XSync(display_, False);
  XWindowAttributes attributes{};
  for (const auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
    XGetWindowAttributes(display_, child, &attributes);
    if (attributes.width == 200 && attributes.height == 150) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(attributes.width, 200);
  EXPECT_EQ(attributes.height, 150);

  ASSERT_EQ(kill(player.Pid(), SIGTERM), 0);
  int code = -1;
  EXPECT_LT(MsToExit(player, code), 1000);
  EXPECT_EQ(code, 0) << ls::test::ReadFile(ErrFile());
  EXPECT_TRUE(NothingLeftInTheTemporaryFolder());
}

TEST_F(HostedShowTest, EndsWhenItsWindowIsDestroyed) {
  const ls::test::NoLeakCheckAtExit timedExit;
  const std::string saver = RedScreensaver();
  const Window host = MakeParent(160, 120);
  PreviewProcess player({saver, "--root", "--window-id", std::to_string(host)}, ErrFile());
  ASSERT_TRUE(player.Spawned());
  ASSERT_NE(WaitForChild(host), 0u) << ls::test::ReadFile(ErrFile());
  ASSERT_TRUE(WaitForWorkingFolder());
  XDestroyWindow(display_, host);
  XSync(display_, False);
  int code = -1;
  EXPECT_LT(MsToExit(player, code), 1000);
  EXPECT_EQ(code, 0) << ls::test::ReadFile(ErrFile());
  EXPECT_TRUE(NothingLeftInTheTemporaryFolder());
}

TEST_F(HostedShowTest, OnlyOnePlayerOfAScreensaverSounds) {
  // One track of 30 s; SDL's disk audio driver writes what a player plays
  // into a file of its own.
  const std::string track = box.WriteFile("media/track.wav", ls::test::WavOfLength(30000));
  const std::string saver = RedScreensaver("[Music]\nMusicCount=1\n[Musics]\nMusic1=" + track + "\n");
  const Window monitor1 = MakeParent(640, 480), monitor2 = MakeParent(640, 480);
  const Window preview = MakeParent(320, 240);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  std::vector<std::unique_ptr<PreviewProcess>> players;
  std::vector<std::string> audio;
  for (Window w : {monitor1, monitor2, preview}) {
    audio.push_back(box.Path("audio-" + std::to_string(audio.size()) + ".raw"));
    setenv("SDL_DISKAUDIOFILE", audio.back().c_str(), 1);
    players.push_back(std::make_unique<PreviewProcess>(
        std::vector<std::string>{saver, "--window-id", std::to_string(w)}, ErrFile()));
    ASSERT_NE(WaitForChild(w), 0u);
  }
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The music starts after the first second.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  std::vector<bool> sounded;
  for (const std::string& f : audio) sounded.push_back(fs::exists(f) && fs::file_size(f) > 0);
  EXPECT_EQ(sounded, (std::vector<bool>{true, false, false}));
  for (auto& p : players) {
    kill(p->Pid(), SIGTERM);
    EXPECT_EQ(p->WaitForExit(), 0);
  }
  EXPECT_TRUE(NothingLeftInTheTemporaryFolder());
}

// The full-screen show, the preview and the settings dialog end the normal
// way too on each of the signals that ask a process to end.
TEST_F(HostedShowTest, EveryModeEndsTheNormalWayOnATerminationSignal) {
  const ls::test::NoLeakCheckAtExit timedExit;
  const std::string saver = RedScreensaver();
  const Window box1 = MakeParent(160, 120);
  const struct {
    std::vector<std::string> args;
    int signal;
  } cases[] = {
      {{"/s"}, SIGTERM},
      {{"/s"}, SIGHUP},
      {{"/p", std::to_string(box1)}, SIGTERM},
      {{"/c"}, SIGINT},
      {{"--window-id", std::to_string(box1)}, SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " ended by signal " + std::to_string(c.signal));
    std::vector<std::string> argv{saver};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    PreviewProcess player(argv, ErrFile());
    ASSERT_TRUE(player.Spawned());
    if (c.args[0] == "/s" || c.args[0] == "--window-id")
      ASSERT_TRUE(WaitForWorkingFolder());
    else if (c.args[0] == "/p")
      ASSERT_NE(WaitForChild(box1), 0u);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the dialog comes up
    ASSERT_EQ(kill(player.Pid(), c.signal), 0);
    int code = -1;
    EXPECT_LT(MsToExit(player, code), 1000);
    EXPECT_EQ(code, 0) << ls::test::ReadFile(ErrFile());
    EXPECT_TRUE(NothingLeftInTheTemporaryFolder());
  }
}

// A session bus of the test's own, and a monitor that records every call on it.
class SessionBus {
 public:
  explicit SessionBus(const std::string& log) {
    FILE* p = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!p) return;
    char address[512] = {}, pid[32] = {};
    const bool ok = fgets(address, sizeof address, p) && fgets(pid, sizeof pid, p);
    pclose(p);
    if (!ok) return;
    address_ = address;
    address_.erase(address_.find_last_not_of("\n") + 1);
    daemon_ = std::atoi(pid);
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    monitor_ = std::make_unique<PreviewProcess>(std::vector<std::string>{"/usr/bin/dbus-monitor", "--session"}, log,
                                                true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the monitor is listening
  }
  ~SessionBus() {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    monitor_.reset();  // killed by its process id
    if (daemon_ > 0) kill(daemon_, SIGTERM);
  }
  bool Up() const { return daemon_ > 0 && monitor_ && monitor_->Spawned(); }

 private:
  std::string address_;
  pid_t daemon_ = 0;
  std::unique_ptr<PreviewProcess> monitor_;
};

// The daemon blanks the screen and runs us: asking the desktop to hold off
// blanking would have the desktop end the very screensaver that runs.
TEST_F(HostedShowTest, HackModeNeverAsksTheDesktopToHoldOffBlanking) {
  const std::string saver = RedScreensaver();
  const Window host = MakeParent(320, 240);
  const struct {
    std::vector<std::string> args;
    bool inhibits;
  } cases[] = {
      {{"/s"}, true},  // the full-screen show does: the desktop's saver must not start over it
      {{"--window-id", std::to_string(host)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const std::string log = box.Path("bus.txt");
    SessionBus bus(log);
    ASSERT_TRUE(bus.Up()) << "cannot start a session bus";
    std::vector<std::string> argv{saver};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    PreviewProcess player(argv, ErrFile());
    ASSERT_TRUE(WaitForWorkingFolder());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(player.Pid(), SIGTERM);
    EXPECT_EQ(player.WaitForExit(), 0);
    const std::string calls = ls::test::ReadFile(log);
    EXPECT_EQ(calls.find("member=Inhibit") != std::string::npos, c.inhibits) << calls;
    EXPECT_EQ(calls.find("member=SimulateActivity"), std::string::npos);
  }
}

TEST_F(HostedShowTest, BadWindowsAreOneClearLineAndExitOne) {
  const std::string saver = RedScreensaver();
  const struct {
    std::vector<std::string> args;
    const char* xscreensaverWindow;
    const char* says;
  } cases[] = {
      {{"--window-id", "0x7ffffff"}, nullptr, "does not exist"},
      {{"--window-id", "lake"}, nullptr, "not a window id"},
      {{"-window-id"}, nullptr, "needs a window id"},
      {{"--root"}, "0xZZ", "XSCREENSAVER_WINDOW is not a window id"},
      {{"-root"}, "12abc", "XSCREENSAVER_WINDOW is not a window id"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{saver};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    if (c.xscreensaverWindow) setenv("XSCREENSAVER_WINDOW", c.xscreensaverWindow, 1);
    PreviewProcess player(argv, ErrFile());
    unsetenv("XSCREENSAVER_WINDOW");
    EXPECT_EQ(player.WaitForExit(), 1) << c.says;
    const std::string err = ls::test::ReadFile(ErrFile());
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(NothingLeftInTheTemporaryFolder()) << c.says;
  }
}

TEST_F(HostedShowTest, HelpNamesTheModes) {
  const ls::test::ProcessResult r = ls::test::Run(box, ls::test::Quote(ls::test::PlayerPath()) + " --help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* mode : {"/s", "/c", "/p WINDOW", "--root", "--window-id WINDOW", "--mute"})
    EXPECT_NE(r.out.find(mode), std::string::npos) << mode;
}

}  // namespace
