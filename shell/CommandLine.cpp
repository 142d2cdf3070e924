/*
 * Reads the program's arguments into a run mode. The first switch (/s, /c, /p WINDOW) picks among
 * show, settings and preview. The daemon-style options (--root, --window-id, --mute, --help) run
 * the show in a given window. ParseWindowId accepts decimal or 0x-hexadecimal ids for both the
 * options and XSCREENSAVER_WINDOW.
 */
#include "shell/CommandLine.h"

#include "package/IniFile.h"

namespace ls {

// Needs a second argument. If it does not parse, PreviewParent is left as it was and false is
// returned.
bool ParsePreviewParent(const std::vector<std::string>& args, int32_t& PreviewParent) {
  if (args.size() < 2) return false;
  std::optional<int32_t> value = ParseInteger(args[1]);
  if (!value) return false;
  PreviewParent = *value;
  return true;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine result;  // show mode until a case below says otherwise
  if (args.empty()) {
    result.RunMode = TRunMode::Configure;
    return result;
  }
  std::string first = args[0];
  for (char& c : first)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Exactly one leading character that is not a letter is dropped: "/s",
  // "-s" and "s" all read as "S", while "//s" keeps its second slash.
  if (!first.empty() && (first[0] < 'A' || first[0] > 'Z')) first.erase(0, 1);
  // Only the first letter counts, so "/config" reads as C; a lone "/" becomes empty and also means
  // the settings dialog.
  if (first.empty() || first[0] == 'C') {
    result.RunMode = TRunMode::Configure;
  } else if (first[0] == 'P') {
    // A P without a parsable window leaves the mode TCommandLine starts with.
    if (ParsePreviewParent(args, result.PreviewParent)) result.RunMode = TRunMode::Preview;
  } else {
    result.RunMode = TRunMode::Show;
  }
  return result;
}

// "0x1A" gives 26 and "42" gives 42. "0x" alone is too short for the prefix and fails on its 'x'.
// Zero, empty text and more than 20 characters are refused.
std::optional<unsigned long> ParseWindowId(const std::string& text) {
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  size_t i = 0;
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
    // Checking after each digit keeps the value under 2^32, so the next value*base+digit cannot
    // overflow 64 bits; "0x100000000" is refused.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return static_cast<unsigned long>(value);
}

// Options may come in any order. --help wins over a window id, and a window id wins over --root.
// Unknown options are skipped.
THackCommand ParseHackCommandLine(const std::vector<std::string>& args,
                                  const char* xscreensaverWindow) {
  using Action = THackCommand::Action;
  THackCommand out;
  bool root = false, help = false;
  std::optional<std::string> windowId;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--root" || a == "-root") {
      root = true;
    } else if (a == "--window-id" || a == "-window-id") {
      if (i + 1 >= args.size()) {
        out.action = Action::kError;
        out.error = a + " needs a window id";
        return out;
      }
      // The next argument is taken as the id whatever it is, and a later --window-id replaces an
      // earlier one.
      windowId = args[++i];
    } else if (a == "--help" || a == "-help") {
      help = true;
    } else if (a == "--mute" || a == "-mute") {
      out.mute = true;
    }
    // Anything else (-fps, -no-fps, options of newer daemons) is not ours
    // to refuse.
  }
  if (help) {
    out.action = Action::kHelp;
  } else if (windowId) {
    const auto id = ParseWindowId(*windowId);
    if (!id) {
      out.action = Action::kError;
      out.error = "not a window id: '" + *windowId + "'";
      return out;
    }
    out.action = Action::kRun;
    out.window = *id;
  } else if (root) {
    out.action = Action::kRun;
    // An unset or empty XSCREENSAVER_WINDOW leaves out.window as THackCommand starts it.
    if (xscreensaverWindow && *xscreensaverWindow) {
      const auto id = ParseWindowId(xscreensaverWindow);
      if (!id) {
        out.action = Action::kError;
        out.error = "XSCREENSAVER_WINDOW is not a window id: '" + std::string(xscreensaverWindow) + "'";
        return out;
      }
      out.window = *id;
    }
  }
  return out;
}

const char* HackModeHelp() {
  return "usage: SCREENSAVER [/s | /c | /p WINDOW | --root | --window-id WINDOW]\n"
         "\n"
         "  /s                   the show, full screen; it ends on the exit inputs chosen\n"
         "                       in the settings (Esc always)\n"
         "  /c, no argument      the settings dialog\n"
         "  /p WINDOW            the still preview inside the window WINDOW\n"
         "  --root, -root        the show in the window of a screensaver daemon, named by\n"
         "                       XSCREENSAVER_WINDOW (else the whole screen); only the\n"
         "                       daemon ends it\n"
         "  --window-id WINDOW   the show inside WINDOW (hexadecimal 0x... or decimal)\n"
         "  --mute               no music and no picture sounds\n"
         "  -fps, -no-fps        accepted, as other screensavers take them\n";
}

}  // namespace ls
