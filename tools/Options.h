#pragma once
// The options of a lanternslide-tool command, declared once as a table: one
// parser walks the arguments and fills the values, and the usage is printed
// from the same table, so the help, the checks and the error messages of
// every command agree.
//
//   int step = 4;
//   std::string out;
//   const OptionTable table("render", "Draws one frame ...",
//       {OptInt("--step", "S", &step, 1, 100, "the transition's step"),
//        OptString("-o", "OUT", &out, "the file to write", kRequired),
//        OptArg("FILE", &file, "the screensaver")});
//   if (const auto exit = table.Parse(args)) return *exit;
//
// Bad usage prints "lanternslide-tool CMD: what is wrong" and the usage to
// standard error and gives exit code 2; --help (or -h) prints the usage to
// standard output and gives 0. A value may follow its option as the next
// argument or after '=' (--size=640x480); "--" ends the options.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ls::tool {

constexpr bool kRequired = true;

// Reads one option's value; returns false when the text is not a value of
// the option's kind.
using ValueParser = std::function<bool(const std::string& text)>;

struct Option {
  enum class Kind { kFlag, kValue, kArgument };
  Kind kind = Kind::kFlag;
  std::string name;       // "--size", "-o"; for an argument its placeholder, "FILE"
  std::string valueName;  // "WxH", "N" (empty for a flag)
  std::string help;       // one line; "(default ...)" is added where one is known
  std::string expected;   // what a bad value is told it should be
  bool required = false;
  ValueParser parse;      // fills the value (for a flag: called with "")
  std::string defaultText;
};

// --name: sets *value to true.
Option OptFlag(std::string name, bool* value, std::string help);
// --name TEXT: any text but an empty one.
Option OptString(std::string name, std::string valueName, std::string* value, std::string help,
                 bool required = false);
// --name N: a whole decimal number within [lo, hi].
Option OptInt(std::string name, std::string valueName, int* value, int lo, int hi,
              std::string help, bool required = false);
// --name N: a whole non-negative decimal number up to `hi`.
Option OptUnsigned(std::string name, std::string valueName, uint64_t* value, uint64_t hi,
                   std::string help, bool required = false);
// --name WxH: both sides within 1..maxSide.
Option OptSize(std::string name, int* width, int* height, int maxSide, std::string help,
               bool required = false);
// --name LIST: style numbers and ranges within [0, count), "0-127" or "1,5,118-122".
Option OptStyles(std::string name, std::vector<int>* styles, int count, std::string help);
// A positional argument; required unless `required` is false.
Option OptArg(std::string placeholder, std::string* value, std::string help, bool required = true);

class OptionTable {
 public:
  OptionTable(std::string command, std::string description, std::vector<Option> options);

  // Parses `args`, filling the values. Returns nothing when the command
  // should go on, else the exit code (0 after --help, 2 on bad usage, with
  // the message and the usage printed).
  std::optional<int> Parse(const std::vector<std::string>& args) const;

  // The usage: synopsis, description and one line per option.
  std::string Usage() const;

  // Prints "lanternslide-tool CMD: message" to standard error and returns 1,
  // the exit code of a failure.
  int Fail(const std::string& message) const;

  // The same for bad usage the table cannot see (options that go together):
  // the message and the usage, exit code 2.
  int UsageError(const std::string& message) const;

  const std::string& Command() const { return command_; }

 private:
  std::string command_;
  std::string description_;
  std::vector<Option> options_;
};

// A whole decimal number within [lo, hi]; nothing else (no sign games, no
// trailing text). Inline: test programs that do not link the tool use it.
inline std::optional<int> ParseIntIn(const std::string& text, int lo, int hi) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) i = 1;
  if (i == text.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

// "WxH" (or "WXH") with both sides within 1..maxSide.
inline bool ParseFrameSize(const std::string& text, int& width, int& height, int maxSide = 16384) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const auto w = ParseIntIn(text.substr(0, x), 1, maxSide);
  const auto h = ParseIntIn(text.substr(x + 1), 1, maxSide);
  if (!w || !h) return false;
  width = *w;
  height = *h;
  return true;
}

}  // namespace ls::tool
