#pragma once
// Editing xscreensaver's preferences file (~/.xscreensaver) as text, so that
// everything we do not mean to change stays byte for byte as the user (or
// xscreensaver-settings) wrote it.
//
// The file holds X resources, one "name: value" per logical line; a line
// ending in "\" continues on the next. The value of programs: is the list of
// screensavers ("hacks"), separated by the two characters "\n", one entry per
// physical line by convention (shown here with "|" for the line ends):
//
//   programs:                                                   \|
//   -            GL:  "Pretty Name"  superquadrics --root      \n\|
//                                    maze --root               \n|
//
// An entry is: an optional "-" (disabled), an optional visual ("GL:"), an
// optional name in double quotes, then the command line. selected: is the
// index of the entry shown in mode "one", counted over the user's entries
// first (xscreensaver appends the system's list after them).

#include <optional>
#include <string>
#include <vector>

namespace ls::tool {

// The parts of one programs: entry.
struct HackEntry {
  bool enabled = true;
  std::string visual;   // "GL" for "GL:", else empty
  std::string name;     // without the quotes; empty when the entry has none
  std::string command;  // the command line, continuations and padding removed
  // The program of the command: its first word.
  std::string Program() const;
};

class XScreensaverPrefs {
 public:
  explicit XScreensaverPrefs(std::string text);
  // The file xscreensaver reads when the user has none yet: our entry alone,
  // shown in mode one and never cycled away.
  static std::string NewFile(const std::string& name, const std::string& command);

  const std::string& Text() const { return text_; }

  std::vector<HackEntry> Entries() const;
  // Index of the first entry whose program is `program`.
  std::optional<int> Find(const std::string& program) const;
  // The value of a resource as written (trimmed); nullopt when the file has none.
  std::optional<std::string> Value(const std::string& resource) const;
  std::optional<std::string> Selected() const { return Value("selected"); }
  // The value of selected: as an index; nullopt when absent or not a number.
  std::optional<int> SelectedIndex() const;

  // Puts `"name"  command` first in programs: (the programs: resource is
  // added when missing). Other entries keep their bytes.
  void InsertFirst(const std::string& name, const std::string& command);
  // Removes entry `index` (whole physical lines when it has lines of its own).
  void Remove(int index);
  // Sets selected: to `value`, keeping the line's spacing; adds the line
  // (before programs:) when missing. nullopt removes the line.
  void SetSelected(const std::optional<std::string>& value);

 private:
  struct Block;
  std::optional<Block> FindPrograms() const;
  std::string text_;
};

// The name as an entry can hold it: no double quotes, no backslashes, no
// control characters (a name may come from a file of anyone's making).
std::string EntryName(const std::string& name);

}  // namespace ls::tool
