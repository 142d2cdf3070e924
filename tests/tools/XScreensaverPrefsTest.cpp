// Editing ~/.xscreensaver: our entry first, everything else byte for byte.
#include "tools/install/XScreensaverPrefs.h"

#include <gtest/gtest.h>

namespace ls::tool {
namespace {

// As xscreensaver-settings writes the file: a disabled GL entry, a named one
// whose command goes on over a continuation line, the last entry without a
// continuation, and resources after the list.
const std::string kHead =
    "# XScreenSaver Preferences File\n"
    "mode:\t\trandom\n"
    "selected:\t2\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n";
// Each fragment holds one entry's exact bytes, ending with the literal \n separator. Every
// fragment except kLast adds a backslash-newline continuation, so each test builds the file it
// expects by concatenating fragments.
const std::string kMaze = "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n";
// The leading "-" disables the entry, and "GL:" names its visual ahead of the command.
const std::string kGl = "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n";
// One entry over two physical lines: a quoted name, then a command that continues onto "  -delay
// 5".
const std::string kNamed = "-\t\t\t\t\"Long Name\"  xflame --root \\\n  -delay 5\t\t\t    \\n\\\n";
// The newline after \n has no backslash before it, so the list ends with this entry.
const std::string kLast = "\t\t\t\tattraction --root\t\t\t    \\n\n";
const std::string kTail = "\npointerHysteresis:\t10\n";
const std::string kFile = kHead + kMaze + kGl + kNamed + kLast + kTail;
// The bytes InsertFirst must write: four tabs, the quoted name, two spaces, the command, two
// spaces, then the separator with a continuation, because entries follow it.
const std::string kOurs = "\t\t\t\t\"Lakes\"  /home/u/Lakes.scr --root  \\n\\\n";

TEST(XScreensaverPrefs, ReadsEveryKindOfEntry) {
  // Entries are counted logically rather than by line, so kNamed's two lines make one entry and
  // the total is 4.
  const std::vector<HackEntry> entries = XScreensaverPrefs(kFile).Entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].command, "maze --root");
  EXPECT_TRUE(entries[0].enabled);
  EXPECT_FALSE(entries[1].enabled);
  EXPECT_EQ(entries[1].visual, "GL");
  EXPECT_EQ(entries[1].Program(), "superquadrics");
  // Program is the first word of the command; the quoted name and the disabling dash are not part
  // of it.
  EXPECT_FALSE(entries[2].enabled);
  EXPECT_EQ(entries[2].name, "Long Name");
  EXPECT_EQ(entries[2].Program(), "xflame");
  EXPECT_NE(entries[2].command.find("-delay 5"), std::string::npos);
  EXPECT_EQ(entries[3].command, "attraction --root");
  // Find matches a whole program and returns its index, so "xflame2" finds nothing.
  EXPECT_EQ(XScreensaverPrefs(kFile).Find("xflame"), 2);
  EXPECT_EQ(XScreensaverPrefs(kFile).Find("xflame2"), std::nullopt);
  EXPECT_EQ(XScreensaverPrefs(kFile).SelectedIndex(), 2);
  EXPECT_EQ(XScreensaverPrefs(kFile).Value("mode"), "random");
}

TEST(XScreensaverPrefs, InsertsFirstAndRemovesWithoutTouchingTheRest) {
  XScreensaverPrefs prefs(kFile);
  prefs.InsertFirst("Lakes", "/home/u/Lakes.scr --root");
  // Ours lands right after the programs: line, ahead of maze, and Remove(0) then restores the
  // original byte for byte.
  EXPECT_EQ(prefs.Text(), kHead + kOurs + kMaze + kGl + kNamed + kLast + kTail);
  EXPECT_EQ(prefs.Find("/home/u/Lakes.scr"), 0);
  EXPECT_EQ(prefs.Entries()[0].name, "Lakes");
  prefs.Remove(0);
  EXPECT_EQ(prefs.Text(), kFile);
}

TEST(XScreensaverPrefs, RemovesAnyEntryByItsLines) {
  // The last entry's removal ends the list on the one before it.
  const std::string lastBecomesLast = "-\t\t\t\t\"Long Name\"  xflame --root \\\n  -delay 5\t\t\t    \\n\n";
  // Removing entry i deletes only its lines. Removing the last one (i = 3) also strips the
  // continuation from the new last entry, so its "\\n\\\n" becomes "\\n\n".
  const std::vector<std::string> expected = {
      kHead + kGl + kNamed + kLast + kTail,
      kHead + kMaze + kNamed + kLast + kTail,
      kHead + kMaze + kGl + kLast + kTail,
      kHead + kMaze + kGl + lastBecomesLast + kTail,
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    XScreensaverPrefs prefs(kFile);
    prefs.Remove(static_cast<int>(i));
    EXPECT_EQ(prefs.Text(), expected[i]) << "entry " << i;
    EXPECT_EQ(prefs.Entries().size(), 3u) << "entry " << i;
  }
}

TEST(XScreensaverPrefs, AddsTheListWhereThereIsNone) {
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {"mode:\tone\n", "mode:\tone\nprograms:\t\t\\\n\t\t\t\t\"A\"  /a --root  \\n\n"},
      {"mode:\tone", "mode:\tone\nprograms:\t\t\\\n\t\t\t\t\"A\"  /a --root  \\n\n"},
      {"programs:\n", "programs:\t\t\\\n\t\t\t\t\"A\"  /a --root  \\n\n"},
      // A list on the resource's own line moves down a line.
      {"programs: maze --root \\n\n", "programs: \\\n\t\t\t\t\"A\"  /a --root  \\n\\\nmaze --root \\n\n"},
  };
  // A missing programs: resource is appended, with a newline added first when the text lacks one.
  // An empty programs: line gains a continuation, and a list written on the resource's own line
  // moves down below ours.
  for (const Case& c : cases) {
    XScreensaverPrefs prefs(c.before);
    prefs.InsertFirst("A", "/a --root");
    EXPECT_EQ(prefs.Text(), c.after) << c.before;
    EXPECT_EQ(prefs.Find("/a"), 0) << c.before;
  }
}

TEST(XScreensaverPrefs, SetsSelectedInPlace) {
  struct Case {
    std::string before;
    std::optional<std::string> value;
    std::string after;
  } cases[] = {
      {"selected:\t2\nprograms:\n", "0", "selected:\t0\nprograms:\n"},
      {"selected:7  \n", "0", "selected:\t0  \n"},
      {"mode: one\nprograms:\n", "0", "mode: one\nselected:\t0\nprograms:\n"},
      {"mode: one\nselected:\t-1\nprograms:\n", std::nullopt, "mode: one\nprograms:\n"},
      {"mode: one\n", std::nullopt, "mode: one\n"},
  };
  // The value is rewritten after a tab, with trailing spaces kept. A missing line is added just
  // before programs:, nullopt deletes the line, and nullopt with no line leaves the text as it
  // was.
  for (const Case& c : cases) {
    XScreensaverPrefs prefs(c.before);
    prefs.SetSelected(c.value);
    EXPECT_EQ(prefs.Text(), c.after) << c.before;
  }
}

TEST(XScreensaverPrefs, NewFileShowsOursAloneAndNeverCycles) {
  // cycle 0:00:00 keeps the daemon on our entry, and selected 0 points at it.
  const XScreensaverPrefs prefs(XScreensaverPrefs::NewFile("Lakes", "/l/Lakes.scr --root"));
  EXPECT_EQ(prefs.Value("mode"), "one");
  EXPECT_EQ(prefs.Value("cycle"), "0:00:00");
  EXPECT_EQ(prefs.SelectedIndex(), 0);
  ASSERT_EQ(prefs.Entries().size(), 1u);
  EXPECT_EQ(prefs.Entries()[0].name, "Lakes");
  EXPECT_EQ(prefs.Entries()[0].command, "/l/Lakes.scr --root");
}

TEST(XScreensaverPrefs, NamesLoseWhatWouldBreakTheEntry) {
  // Double quotes and backslashes are dropped, a newline becomes a space, and multibyte UTF-8
  // passes unchanged.
  EXPECT_EQ(EntryName("\"Lakes\" of \\the North"), "Lakes of the North");
  EXPECT_EQ(EntryName("two\nlines"), "two lines");
  EXPECT_EQ(EntryName("湖泊"), "湖泊");
}

}  // namespace
}  // namespace ls::tool
