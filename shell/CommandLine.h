#pragma once
// The screensaver command line: the first character of argument 1 (upper-cased,
// after deleting one leading character that is not a letter) chooses the run
// mode; preview mode takes the parent window from argument 2.
//   none        -> configure     "C..."           -> configure
//   "P" + int   -> preview       "P" without int  -> show
//   anything else ("S", "A", digits, "/") -> show
// An argument 1 that is empty, or empty once its one character is deleted
// (a lone "/"), starts configure mode: there is no switch to act on, and the
// settings dialog is what a bare start opens.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ls {

enum class TRunMode : uint8_t {
  Show = 0,       // the full-screen show
  Configure = 1,  // the settings dialog
  Preview = 2,    // the still preview inside PreviewParent
};

struct TCommandLine {
  TRunMode RunMode = TRunMode::Show;
  int32_t PreviewParent = 0;  // window id; only preview mode sets it
};

// args: the arguments after the program path.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);
// True, with PreviewParent set, when argument 2 converts to a signed 32-bit
// integer (decimal, or hexadecimal with "$" or "0x"); false otherwise.
bool ParsePreviewParent(const std::vector<std::string>& args, int32_t& PreviewParent);

// Hack mode, on systems where a screensaver daemon runs screensavers: the
// daemon starts us with --root (or -root) and names its window in
// XSCREENSAVER_WINDOW (hexadecimal "0x..." or decimal); its settings app
// previews us with --window-id ID (or -window-id), which wins. --root
// without the variable draws on the whole screen's root window. Other hacks'
// options (-fps, -no-fps) are accepted and do nothing; --mute silences the
// show. Without any of --root, --window-id and --help the command line is
// the screensaver's own (ParseCommandLine).
struct THackCommand {
  enum class Action {
    kNone,   // not hack mode
    kRun,    // run the show in `window`
    kHelp,   // print HackModeHelp and end
    kError,  // `error` says what is wrong
  };
  Action action = Action::kNone;
  unsigned long window = 0;  // 0: the root window
  bool mute = false;
  std::string error;
};
THackCommand ParseHackCommandLine(const std::vector<std::string>& args,
                                  const char* xscreensaverWindow);
// The run modes and options, for --help.
const char* HackModeHelp();

// A window id as screensaver daemons give it: hexadecimal with "0x" (either
// case) or decimal, at most 32 bits; nothing for anything else or for 0.
std::optional<unsigned long> ParseWindowId(const std::string& text);

}  // namespace ls
