/*
 * Builds each command's option table and interprets it. Each Opt* factory wraps a pointer to the
 * caller's variable in a parse callback, so OptionTable::Parse fills those variables as it walks
 * the arguments, and Usage renders the same table as text. The variables must outlive the table.
 * The defaults shown in the usage are read from the variables when the option is built, so callers
 * set them first.
 */
#include "tools/Options.h"

#include <cstdio>
#include <set>

namespace ls::tool {

namespace {

// Accepts only 1 to 19 decimal digits. The largest 19-digit number, 9999999999999999999, is below
// 2^64, so the sum cannot wrap before it is compared with hi. out is written only on success.
bool ParseUnsignedUpTo(const std::string& text, uint64_t hi, uint64_t& out) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > hi) return false;
  out = v;
  return true;
}

// "0-127", "1,5,118-122": every item a number or a rising range in [0, count).
bool ParseStyleList(const std::string& text, int count, std::vector<int>& styles) {
  // Items are collected here first, so a bad item anywhere leaves *styles untouched. "1,5,7-9"
  // yields 1, 5, 7, 8, 9 in that order, and repeats such as "3,3" are kept.
  std::vector<int> parsed;
  size_t i = 0;
  // Uses <= so the item after the last comma is read too: for "1,5", j reaches the size on the
  // second pass and i becomes size+1. An empty text or a trailing comma gives an empty item, which
  // ParseIntIn rejects.
  while (i <= text.size()) {
    size_t j = text.find(',', i);
    if (j == std::string::npos) j = text.size();
    const std::string item = text.substr(i, j - i);
    // A leading dash splits the item as well, so "-1" has an empty low end and fails rather than
    // reading as a negative number.
    const size_t dash = item.find('-');
    std::optional<int> lo, hi;
    if (dash == std::string::npos) {
      lo = hi = ParseIntIn(item, 0, count - 1);
    } else {
      lo = ParseIntIn(item.substr(0, dash), 0, count - 1);
      hi = ParseIntIn(item.substr(dash + 1), 0, count - 1);
    }
    // A falling range such as "9-7" is refused, not swapped.
    if (!lo || !hi || *lo > *hi) return false;
    for (int s = *lo; s <= *hi; ++s) parsed.push_back(s);
    i = j + 1;
  }
  styles = std::move(parsed);
  return !styles.empty();
}

// A required option keeps no default text, so its usage line never shows "(default ...)".
Option ValueOption(std::string name, std::string valueName, std::string help, std::string expected,
                   bool required, ValueParser parse, std::string defaultText = {}) {
  Option o;
  o.kind = Option::Kind::kValue;
  o.name = std::move(name);
  o.valueName = std::move(valueName);
  o.help = std::move(help);
  o.expected = std::move(expected);
  o.required = required;
  o.parse = std::move(parse);
  if (!required) o.defaultText = std::move(defaultText);
  return o;
}

constexpr const char* kProgram = "lanternslide-tool";
constexpr size_t kUsageWidth = 80;

}  // namespace

// The parser ignores its text and only ever sets true, so *value should start false.
Option OptFlag(std::string name, bool* value, std::string help) {
  Option o;
  o.kind = Option::Kind::kFlag;
  o.name = std::move(name);
  o.help = std::move(help);
  o.parse = [value](const std::string&) {
    *value = true;
    return true;
  };
  return o;
}

Option OptString(std::string name, std::string valueName, std::string* value, std::string help,
                 bool required) {
  return ValueOption(std::move(name), std::move(valueName), std::move(help), "a non-empty value",
                     required, [value](const std::string& text) {
                       if (text.empty()) return false;
                       *value = text;
                       return true;
                     });
}

Option OptInt(std::string name, std::string valueName, int* value, int lo, int hi, std::string help,
              bool required) {
  // The default shown is *value as it stands when the option is built, e.g. "(default 4)" for a
  // preset of 4. *value changes only when the text parses within [lo, hi].
  return ValueOption(std::move(name), std::move(valueName), std::move(help),
                     "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi),
                     required,
                     [value, lo, hi](const std::string& text) {
                       const auto v = ParseIntIn(text, lo, hi);
                       if (v) *value = *v;
                       return v.has_value();
                     },
                     std::to_string(*value));
}

Option OptUnsigned(std::string name, std::string valueName, uint64_t* value, uint64_t hi,
                   std::string help, bool required) {
  return ValueOption(std::move(name), std::move(valueName), std::move(help),
                     "a whole number from 0 to " + std::to_string(hi), required,
                     [value, hi](const std::string& text) { return ParseUnsignedUpTo(text, hi, *value); },
                     std::to_string(*value));
}

Option OptSize(std::string name, int* width, int* height, int maxSide, std::string help,
               bool required) {
  std::string defaultText;
  // A default is shown only when both sides are preset: 1920 and 1080 give "(default 1920x1080)",
  // while zero sizes show none.
  if (*width > 0 && *height > 0) defaultText = std::to_string(*width) + "x" + std::to_string(*height);
  return ValueOption(std::move(name), "WxH", std::move(help),
                     "WxH with both sides from 1 to " + std::to_string(maxSide) +
                         ", for example 1024x768",
                     required,
                     [width, height, maxSide](const std::string& text) {
                       return ParseFrameSize(text, *width, *height, maxSide);
                     },
                     std::move(defaultText));
}

// Always optional and without default text. When the option is absent, *styles keeps what the
// caller put there.
Option OptStyles(std::string name, std::vector<int>* styles, int count, std::string help) {
  const std::string last = std::to_string(count - 1);
  return ValueOption(std::move(name), "LIST", std::move(help),
                     "style numbers and ranges from 0 to " + last + ", for example 1,5,7-9",
                     false, [styles, count](const std::string& text) {
                       return ParseStyleList(text, count, *styles);
                     });
}

// The parser accepts any text, including dash-led words after "--".
Option OptArg(std::string placeholder, std::string* value, std::string help, bool required) {
  Option o;
  o.kind = Option::Kind::kArgument;
  o.name = std::move(placeholder);
  o.help = std::move(help);
  o.required = required;
  o.parse = [value](const std::string& text) {
    *value = text;
    return true;
  };
  return o;
}

OptionTable::OptionTable(std::string command, std::string description, std::vector<Option> options)
    : command_(std::move(command)), description_(std::move(description)), options_(std::move(options)) {}

// Usage() ends in a newline, so the message line and the full usage print as one block on standard
// error.
int OptionTable::UsageError(const std::string& message) const {
  std::fprintf(stderr, "%s %s: %s\n%s", kProgram, command_.c_str(), message.c_str(), Usage().c_str());
  return 2;
}

int OptionTable::Fail(const std::string& message) const {
  std::fprintf(stderr, "%s %s: %s\n", kProgram, command_.c_str(), message.c_str());
  return 1;
}

std::optional<int> OptionTable::Parse(const std::vector<std::string>& args) const {
  // Holds the addresses, within options_, of the options given, for the required check at the end.
  // Giving an option twice keeps the last value.
  std::set<const Option*> seen;
  size_t nextArgument = 0;
  std::vector<const Option*> arguments;
  for (const Option& o : options_)
    if (o.kind == Option::Kind::kArgument) arguments.push_back(&o);

  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-", and every word after "--", counts as a positional argument, filled in table
    // order.
    const bool looksLikeOption = !optionsEnded && a.size() > 1 && a[0] == '-';
    if (!looksLikeOption) {
      if (nextArgument >= arguments.size()) return UsageError("unexpected argument '" + a + "'");
      const Option* o = arguments[nextArgument++];
      o->parse(a);
      seen.insert(o);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // Returns at once, before later words are checked or required options are looked for.
    if (a == "--help" || a == "-h") {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
    // Only long options take "=value", split at the first '=': "--size=640x480" gives name
    // "--size" and value "640x480". "-o=x" keeps the whole word as its name and is reported
    // unknown.
    const size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    const std::string name = a.substr(0, eq);
    const Option* option = nullptr;
    for (const Option& o : options_)
      if (o.kind != Option::Kind::kArgument && o.name == name) option = &o;
    if (!option) return UsageError("unknown option '" + name + "'");
    if (option->kind == Option::Kind::kFlag) {
      if (eq != std::string::npos) return UsageError("option '" + name + "' takes no value");
      option->parse("");
      seen.insert(option);
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next word becomes the value even when it starts with a dash, so "--step -3" reaches
      // the int parser as "-3".
      value = args[++i];
    } else {
      return UsageError("option '" + name + "' needs a value (" + option->valueName + ")");
    }
    if (!option->parse(value))
      return UsageError("bad value '" + value + "' for " + name + ": expected " + option->expected);
    seen.insert(option);
  }
  // Checked in table order; only the first missing one is reported.
  for (const Option& o : options_) {
    if (!o.required || seen.count(&o)) continue;
    if (o.kind == Option::Kind::kArgument) return UsageError("missing " + o.name);
    return UsageError("missing " + o.name + " " + o.valueName);
  }
  return std::nullopt;
}

std::string OptionTable::Usage() const {
  // Synopsis: required options and the arguments in the table's order, then
  // the optional options in brackets, wrapped under the command's name.
  std::vector<std::string> words;
  auto word = [](const Option& o) {
    if (o.kind == Option::Kind::kArgument) return o.name;
    return o.valueName.empty() ? o.name : o.name + " " + o.valueName;
  };
  // Required options come first, together with every positional argument (optional ones
  // bracketed), so the arguments keep their table order.
  for (const Option& o : options_)
    if (o.required || o.kind == Option::Kind::kArgument)
      words.push_back(o.required ? word(o) : "[" + word(o) + "]");
  for (const Option& o : options_)
    if (o.kind != Option::Kind::kArgument && !o.required) words.push_back("[" + word(o) + "]");

  const std::string lead = "usage: " + std::string(kProgram) + " " + command_;
  std::string out = lead;
  size_t column = out.size();
  for (const std::string& w : words) {
    // Wraps before a word that would pass column 80, but never right after the lead, so the first
    // line always holds one word. Continuation lines are indented by the lead's length, e.g. 30
    // spaces for "usage: lanternslide-tool bench".
    if (column + 1 + w.size() > kUsageWidth && column > lead.size()) {
      out += "\n" + std::string(lead.size(), ' ');
      column = lead.size();
    }
    out += " " + w;
    column += 1 + w.size();
  }
  out += "\n";
  if (!description_.empty()) out += description_ + (description_.back() == '\n' ? "" : "\n");

  size_t width = 0;
  // The widest synopsis word sets the help column at width+4. "  " plus any word is at most
  // width+2 long, so the padding below is never negative.
  for (const Option& o : options_) width = std::max(width, word(o).size());
  bool any = false;
  for (const Option& o : options_) {
    if (o.help.empty()) continue;
    if (!any) out += "\n";
    any = true;
    // Help lines after the first start under the first.
    const size_t column = width + 4;
    std::string line = "  " + word(o);
    line += std::string(column - line.size(), ' ');
    for (char c : o.help) line += c == '\n' ? "\n" + std::string(column, ' ') : std::string(1, c);
    if (!o.defaultText.empty()) line += " (default " + o.defaultText + ")";
    out += line + "\n";
  }
  return out;
}

}  // namespace ls::tool
