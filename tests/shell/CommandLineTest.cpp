/*
 * Table-driven checks of the command-line parsers. ParseCommandLine turns the screensaver's switch
 * arguments into a run mode and a preview parent. ParsePreviewParent reads the parent from the
 * second argument. ParseHackCommandLine picks hack mode from daemon-style arguments plus a window
 * string that may be null. Each case streams its arguments as text, so a failure names its input.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace ls {
namespace {

struct Case {
  std::vector<std::string> args;
  TRunMode mode;
  int32_t parent;
};

TEST(CommandLineTest, Grammar) {
  // Traced from the table: "/p 1234" gives Preview 1234. "/p" alone, or with a non-numeric, empty
  // or too-large value such as 4294967296, falls back to Show. No arguments, "" and "/" give
  // Configure.
  const Case cases[] = {
      {{"/s"}, TRunMode::Show, 0},
      {{"/S"}, TRunMode::Show, 0},
      {{"-s"}, TRunMode::Show, 0},
      {{"s"}, TRunMode::Show, 0},
      {{"S"}, TRunMode::Show, 0},
      {{"/c"}, TRunMode::Configure, 0},
      {{"/c:1234"}, TRunMode::Configure, 0},
      {{"C"}, TRunMode::Configure, 0},
      {{"-C", "99"}, TRunMode::Configure, 0},
      {{}, TRunMode::Configure, 0},
      {{"/p", "1234"}, TRunMode::Preview, 1234},
      {{"/P", "1234"}, TRunMode::Preview, 1234},
      {{"p", "-17"}, TRunMode::Preview, -17},
      {{"/p", "0x4A00007"}, TRunMode::Preview, 0x4A00007},
      {{"/p"}, TRunMode::Show, 0},
      {{"/p", "abc"}, TRunMode::Show, 0},
      {{"/p", "12abc"}, TRunMode::Show, 0},
      {{"/p", "4294967296"}, TRunMode::Show, 0},
      {{"/p", ""}, TRunMode::Show, 0},
      {{"/a"}, TRunMode::Show, 0},
      {{"/x", "1234"}, TRunMode::Show, 0},
      {{"/1"}, TRunMode::Show, 0},         // a digit after the switch character
      {{"12"}, TRunMode::Show, 0},
      {{"//s"}, TRunMode::Show, 0},
      {{"//c"}, TRunMode::Show, 0},   // the second slash stays: not "C"
      {{"/p:1234"}, TRunMode::Show, 0},
      {{"\xC3\xA9"}, TRunMode::Show, 0},  // a non-ASCII first byte is dropped, "\xA9" is no letter
      {{""}, TRunMode::Configure, 0},
      {{"/"}, TRunMode::Configure, 0},
      {{"1"}, TRunMode::Configure, 0},     // one character, deleted: nothing to act on
      {{"-", "1234"}, TRunMode::Configure, 0},
  };
  for (const auto& c : cases) {
    const TCommandLine got = ParseCommandLine(c.args);
    std::string shown;
    // The brackets make empty arguments visible in a failure message.
    for (const auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(got.RunMode, c.mode) << shown;
    EXPECT_EQ(got.PreviewParent, c.parent) << shown;
  }
}

TEST(CommandLineTest, PreviewParentNeedsASecondArgument) {
  // The parent starts at 5, which shows that a failed parse leaves it untouched.
  int32_t parent = 5;
  EXPECT_FALSE(ParsePreviewParent({"/p"}, parent));
  EXPECT_EQ(parent, 5);
  EXPECT_FALSE(ParsePreviewParent({"/p", "1.5"}, parent));
  EXPECT_EQ(parent, 5);
  // 2147483647, the largest int32_t, is accepted, and arguments after the second are ignored.
  EXPECT_TRUE(ParsePreviewParent({"/p", "2147483647", "extra"}, parent));
  EXPECT_EQ(parent, 2147483647);
}

TEST(CommandLineTest, DaemonArgumentsChooseHackMode) {
  using Action = THackCommand::Action;
  // "--window-id" on the command line wins over the window string, which is null when unset. An
  // unset or empty string means window 0, while "0", a bare "0x" and values above 32 bits are
  // errors. "-help" wins over "--root".
  const struct {
    std::vector<std::string> args;
    const char* xscreensaverWindow;
    Action action;
    unsigned long window;
    bool mute;
  } cases[] = {
      {{"--root"}, "0x60000E", Action::kRun, 0x60000E, false},      // xscreensaver, mate
      {{"-root"}, "6291457", Action::kRun, 6291457, false},          // xsecurelock
      {{"--root"}, "0x60000e", Action::kRun, 0x60000E, false},
      {{"--root"}, nullptr, Action::kRun, 0, false},                 // the root window
      {{"--root"}, "", Action::kRun, 0, false},
      {{"--root", "--window-id", "0x400EE5"}, "0x60000E", Action::kRun, 0x400EE5, false},
      {{"-window-id", "17"}, nullptr, Action::kRun, 17, false},
      {{"--root", "-fps", "--mute"}, "0x10", Action::kRun, 0x10, true},
      {{"--root", "-no-fps"}, "0x10", Action::kRun, 0x10, false},
      {{"--help"}, nullptr, Action::kHelp, 0, false},
      {{"--root", "-help"}, "0x10", Action::kHelp, 0, false},
      {{"--root"}, "0x", Action::kError, 0, false},
      {{"--root"}, "0x1G", Action::kError, 0, false},
      {{"--root"}, "0", Action::kError, 0, false},
      {{"--root"}, "0x100000000", Action::kError, 0, false},
      {{"--window-id"}, nullptr, Action::kError, 0, false},
      {{"--window-id", "-5"}, nullptr, Action::kError, 0, false},
      // The screensaver's own command line is not hack mode.
      {{"/s"}, "0x10", Action::kNone, 0, false},
      {{"/p", "1234"}, nullptr, Action::kNone, 0, false},
      {{}, "0x10", Action::kNone, 0, false},
  };
  for (const auto& c : cases) {
    std::string where;
    for (const auto& a : c.args) where += a + " ";
    where += c.xscreensaverWindow ? c.xscreensaverWindow : "(unset)";
    const THackCommand hack = ParseHackCommandLine(c.args, c.xscreensaverWindow);
    EXPECT_EQ(hack.action, c.action) << where;
    EXPECT_EQ(hack.window, c.window) << where;
    EXPECT_EQ(hack.mute, c.mute) << where;
    // The error text is set exactly when the action is kError.
    EXPECT_EQ(hack.error.empty(), c.action != Action::kError) << where;
  }
}

}  // namespace
}  // namespace ls
