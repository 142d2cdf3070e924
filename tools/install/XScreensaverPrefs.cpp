#include "tools/install/XScreensaverPrefs.h"

#include <cctype>

namespace ls::tool {

namespace {

constexpr const char* kBlanks = " \t";
// The padding xscreensaver-settings puts in front of an entry.
constexpr const char* kIndent = "\t\t\t\t";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// One logical line: [start, end) without its final newline; `next` is where
// the following logical line starts.
struct Line {
  size_t start, end, next;
};

std::vector<Line> LogicalLines(const std::string& text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t pos = start;
    for (;;) {
      const size_t nl = text.find('\n', pos);
      if (nl == std::string::npos) {
        lines.push_back({start, text.size(), text.size()});
        return lines;
      }
      // A backslash right before the newline continues the line.
      if (nl > start && text[nl - 1] == '\\') {
        pos = nl + 1;
        continue;
      }
      lines.push_back({start, nl, nl + 1});
      start = nl + 1;
      break;
    }
  }
  return lines;
}

// Where the value of resource `name` starts in the line ("name:" or
// "*name:", blanks allowed around); npos when the line is another one.
size_t ValueOf(const std::string& text, const Line& line, const std::string& name) {
  size_t p = line.start;
  while (p < line.end && IsBlank(text[p])) ++p;
  if (p < line.end && text[p] == '*') ++p;
  if (text.compare(p, name.size(), name) != 0) return std::string::npos;
  p += name.size();
  while (p < line.end && IsBlank(text[p])) ++p;
  if (p >= line.end || text[p] != ':') return std::string::npos;
  return p + 1;
}

std::optional<Line> FindResource(const std::string& text, const std::string& name, size_t* value) {
  for (const Line& line : LogicalLines(text)) {
    const size_t v = ValueOf(text, line, name);
    if (v != std::string::npos) {
      *value = v;
      return line;
    }
  }
  return std::nullopt;
}

HackEntry ParseEntry(std::string raw) {
  // Continuations and the separator are layout, not content.
  for (size_t p; (p = raw.find("\\\n")) != std::string::npos;) raw.erase(p, 2);
  std::string s = Trim(raw);
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\\n") == 0) s = Trim(s.substr(0, s.size() - 2));
  HackEntry entry;
  if (!s.empty() && s[0] == '-') {
    entry.enabled = false;
    s = Trim(s.substr(1));
  }
  const size_t word = s.find_first_of(kBlanks);
  const std::string first = s.substr(0, word);
  if (!first.empty() && first[0] != '"' && first.back() == ':') {
    entry.visual = first.substr(0, first.size() - 1);
    s = word == std::string::npos ? "" : Trim(s.substr(word));
  }
  if (!s.empty() && s[0] == '"') {
    const size_t close = s.find('"', 1);
    entry.name = s.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    s = close == std::string::npos ? "" : Trim(s.substr(close + 1));
  }
  entry.command = s;
  return entry;
}

}  // namespace

std::string HackEntry::Program() const { return command.substr(0, command.find_first_of(kBlanks)); }

// The programs: resource in the text, and its entries as byte ranges.
struct XScreensaverPrefs::Block {
  Line line;
  size_t value = 0;  // first byte after "programs:"
  struct Range {
    size_t start;      // a line's start when the entry has lines of its own
    size_t afterSeparator;  // just after its "\n" (its end when it has none)
    size_t end;        // where the next entry (or the resource's end) begins
  };
  std::vector<Range> entries;
};

std::optional<XScreensaverPrefs::Block> XScreensaverPrefs::FindPrograms() const {
  Block block;
  const std::optional<Line> line = FindResource(text_, "programs", &block.value);
  if (!line) return std::nullopt;
  block.line = *line;
  const std::string& t = text_;
  size_t p = block.value;
  for (;;) {
    // The entry starts after blanks, on the line after the last continuation.
    size_t start = p;
    while (p < line->end) {
      if (IsBlank(t[p])) {
        ++p;
      } else if (t[p] == '\\' && p + 1 < t.size() && t[p + 1] == '\n') {
        p += 2;
        start = p;
      } else {
        break;
      }
    }
    if (p >= line->end) break;
    if (start < p && start > 0 && t[start - 1] != '\n') start = p;
    // Its content runs to the next "\n" separator (other escapes skipped).
    size_t q = p;
    while (q < line->end && !(t[q] == '\\' && q + 1 < line->end && t[q + 1] == 'n')) {
      q += t[q] == '\\' ? 2 : 1;
    }
    const size_t afterSeparator = q < line->end ? q + 2 : line->end;
    if (!block.entries.empty()) block.entries.back().end = start;
    // An empty entry ("\n" alone) is nothing to xscreensaver: not counted.
    if (!Trim(t.substr(p, std::min(q, line->end) - p)).empty())
      block.entries.push_back({start, afterSeparator, line->end});
    else if (!block.entries.empty())
      block.entries.back().end = afterSeparator;
    p = std::min(afterSeparator, line->end);
  }
  if (!block.entries.empty()) block.entries.back().end = line->end;
  return block;
}

XScreensaverPrefs::XScreensaverPrefs(std::string text) : text_(std::move(text)) {}

std::string XScreensaverPrefs::NewFile(const std::string& name, const std::string& command) {
  XScreensaverPrefs prefs(
      "# XScreenSaver Preferences File\n"
      "# Written by lanternslide-tool install: one screensaver, never cycled away.\n"
      "\n"
      "mode:\t\tone\n"
      "cycle:\t\t0:00:00\n");
  prefs.InsertFirst(name, command);
  prefs.SetSelected("0");
  return prefs.Text();
}

std::vector<HackEntry> XScreensaverPrefs::Entries() const {
  std::vector<HackEntry> out;
  if (const auto block = FindPrograms())
    for (const Block::Range& r : block->entries) out.push_back(ParseEntry(text_.substr(r.start, r.end - r.start)));
  return out;
}

std::optional<int> XScreensaverPrefs::Find(const std::string& program) const {
  const std::vector<HackEntry> entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].Program() == program) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<std::string> XScreensaverPrefs::Value(const std::string& resource) const {
  size_t value = 0;
  const std::optional<Line> line = FindResource(text_, resource, &value);
  if (!line) return std::nullopt;
  return Trim(text_.substr(value, line->end - value));
}

std::optional<int> XScreensaverPrefs::SelectedIndex() const {
  const std::optional<std::string> v = Selected();
  if (!v || v->empty() || v->size() > 9) return std::nullopt;
  size_t i = (*v)[0] == '-' ? 1 : 0;
  if (i == v->size()) return std::nullopt;
  for (size_t k = i; k < v->size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>((*v)[k]))) return std::nullopt;
  return std::stoi(*v);
}

void XScreensaverPrefs::InsertFirst(const std::string& name, const std::string& command) {
  const std::string entry = "\"" + EntryName(name) + "\"  " + command + "  \\n";
  const std::optional<Block> block = FindPrograms();
  if (!block) {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    text_ += "programs:\t\t\\\n" + std::string(kIndent) + entry + "\n";
    return;
  }
  if (block->entries.empty()) {
    text_.replace(block->value, block->line.end - block->value, "\t\t\\\n" + std::string(kIndent) + entry);
    return;
  }
  const size_t at = block->entries.front().start;
  const bool lineStart = at > 0 && text_[at - 1] == '\n';
  text_.insert(at, (lineStart ? "" : "\\\n") + std::string(kIndent) + entry + "\\\n");
}

void XScreensaverPrefs::Remove(int index) {
  const std::optional<Block> block = FindPrograms();
  if (!block || index < 0 || index >= static_cast<int>(block->entries.size())) return;
  const auto& entries = block->entries;
  const Block::Range& r = entries[static_cast<size_t>(index)];
  if (static_cast<size_t>(index) + 1 < entries.size()) {
    text_.erase(r.start, r.end - r.start);
  } else if (index > 0) {
    // The last entry: the one before it becomes the last, its continuation
    // after "\n" going too, so that the resource still ends where it did.
    const size_t from = entries[static_cast<size_t>(index) - 1].afterSeparator;
    text_.erase(from, r.end - from);
  } else {
    text_.erase(block->value, block->line.end - block->value);
  }
}

void XScreensaverPrefs::SetSelected(const std::optional<std::string>& value) {
  size_t v = 0;
  const std::optional<Line> line = FindResource(text_, "selected", &v);
  if (!line) {
    if (!value) return;
    const std::optional<Block> block = FindPrograms();
    const std::string added = "selected:\t" + *value + "\n";
    if (block) {
      text_.insert(block->line.start, added);
    } else {
      if (!text_.empty() && text_.back() != '\n') text_ += '\n';
      text_ += added;
    }
    return;
  }
  if (!value) {
    text_.erase(line->start, line->next - line->start);
    return;
  }
  while (v < line->end && IsBlank(text_[v])) ++v;
  size_t end = line->end;
  while (end > v && IsBlank(text_[end - 1])) --end;
  // "selected:0" gets a blank before the value, as xscreensaver writes it.
  const bool blank = v > 0 && IsBlank(text_[v - 1]);
  text_.replace(v, end - v, (blank ? "" : "\t") + *value);
}

std::string EntryName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') continue;
    out += u < 0x20 || u == 0x7F ? ' ' : c;
  }
  return Trim(out);
}

}  // namespace ls::tool
