/*
 * Registers a packaged screensaver with the Linux screensaver daemons and takes it away again.
 * PathsFor derives every location from the screensaver's file name, the home folder and
 * XDG_DATA_HOME. Install repacks the package behind the player into a per-user copy and writes a
 * settings menu entry; with system set it also writes a system copy, an xscreensaver XML
 * description and a mate-screensaver desktop entry, then puts the entry first in ~/.xscreensaver.
 * A per-screensaver state file keeps the user's earlier selected: choice so that Uninstall can
 * give it back. Every write and removal goes through a Changes object, which puts back the files
 * it touched unless Commit was reached.
 */
#include "tools/install/Registration.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "package/IniFile.h"
#include "package/Package.h"
#include "package/PackageLayout.h"
#include "package/PackageWriter.h"
#include "platform/files/Files.h"
#include "tools/install/XScreensaverPrefs.h"

namespace ls::tool {

namespace {

namespace fs = std::filesystem;

// xscreensaver splits a plain command at blanks and hands one with quotes or
// backslashes to the shell: a path we register holds none of them.
bool PlainPath(const std::string& path) {
  // Every byte up to ' ' fails, control bytes included, and so do quotes, backslash and DEL. For
  // example, /home/a b/x is refused for its blank.
  return std::none_of(path.begin(), path.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '\\' || c == 0x7F;
  });
}

std::string Lower(std::string s) {
  // Only ASCII letters change case in the default C locale. The lowered name is used for the
  // system file names and for the XML name attribute.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // XDG folders given as relative paths are ignored, as desktops do.
  return v && v[0] == '/' ? std::string(v) : fallback;
}

// Escapes the five XML special characters and drops control bytes, carriage return included.
// Example: Tom & Jerry's becomes Tom &amp; Jerry&apos;s.
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters other than tab and newline are not XML.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
    }
  }
  return out;
}

// A value of a .desktop file: one line, with its escapes.
std::string DesktopValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out;
}

// What a file of ours held before we wrote it: restored on failure.
class Changes {
 public:
  // Undo runs on any exit that did not reach Commit, including an exception thrown between the
  // first change and Commit. It puts back whatever it can and ignores its own errors.
  ~Changes() {
    if (!committed_) Undo();
  }
  void Commit() { committed_ = true; }

  void MakeFolders(const std::string& folder) {
    std::vector<std::string> made;
    // Collects, deepest first, each folder on the way up that does not exist yet; these are the
    // folders create_directories will make. Example: for a/b/c where only a exists, made holds
    // a/b/c, then a/b.
    for (fs::path p(folder); !p.empty() && !fs::exists(p); p = p.parent_path()) made.push_back(p.string());
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw InstallError("cannot create folder " + folder + ": " + ec.message());
    // The folders are recorded only after creation succeeded, so a failed create adds nothing for
    // Undo to remove.
    folders_.insert(folders_.end(), made.begin(), made.end());
  }
  void Write(const std::string& path, const std::string& bytes) {
    MakeFolders(fs::path(path).parent_path().string());
    // The old bytes are saved before the write, so Undo can restore them.
    Remember(path);
    if (!WriteFileAtomically(path, bytes)) throw InstallError("cannot write " + path);
  }
  void Repack(const std::string& screensaver, const std::string& player, const std::string& path) {
    MakeFolders(fs::path(path).parent_path().string());
    Remember(path);
    try {
      // The file was remembered first, so a copy left behind by a failed repack is deleted or
      // restored on undo. The error is rethrown as InstallError, so callers handle a single kind.
      RepackScreensaver(screensaver, player, path);
    } catch (const PackError& e) {
      throw InstallError(e.what());
    }
  }
  void Remove(const std::string& path) {
    // Removing a file that is not there changes nothing and records nothing.
    if (!FileExists(path)) return;
    Remember(path);
    if (!DeleteFile(path)) throw InstallError("cannot remove " + path);
  }

 private:
  void Remember(const std::string& path) {
    // Only the first save of a path counts. It holds the content from before this run, which a
    // later write of the same path must not replace.
    for (const auto& s : saved_)
      if (s.path == path) return;
    Saved s{path, std::nullopt};
    if (FileExists(path)) {
      const auto bytes = ReadWholeFile(path);
      if (!bytes) throw InstallError("cannot read " + path);
      s.bytes = std::string(bytes->begin(), bytes->end());
    }
    saved_.push_back(std::move(s));
  }
  void Undo() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (!it->bytes) {
        // Nothing was there before, so the file goes; a failed delete is ignored, as with every
        // step of Undo.
        DeleteFile(it->path);
        continue;
      }
      const auto now = ReadWholeFile(it->path);
      // A file whose bytes already match is not rewritten, so its timestamps and mode stay as they
      // are.
      if (now && std::string(now->begin(), now->end()) == *it->bytes) continue;
      std::error_code ec;
      // The current mode is read before the rewrite and applied again after it, so a restored copy
      // keeps, for example, its executable bit.
      const auto perms = fs::status(it->path, ec).permissions();
      WriteFileAtomically(it->path, *it->bytes);
      if (!ec) fs::permissions(it->path, perms, ec);
    }
    // Folders made for us go again when nothing else came into them.
    std::sort(folders_.begin(), folders_.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    // Sorting longest path first puts each child before its parent, so the parent can be empty by
    // its turn. fs::remove deletes only empty folders.
    for (const std::string& folder : folders_) {
      std::error_code ec;
      fs::remove(folder, ec);
    }
  }

  struct Saved {
    std::string path;
    std::optional<std::string> bytes;  // nullopt: nothing was there
  };
  std::vector<Saved> saved_;
  std::vector<std::string> folders_;
  bool committed_ = false;
};

// An absent file gives nullopt. A file that exists but cannot be read throws, so a missing file is
// never taken for an empty one.
std::optional<std::string> ReadText(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  const auto bytes = ReadWholeFile(path);
  if (!bytes) throw InstallError("cannot read " + path);
  return std::string(bytes->begin(), bytes->end());
}

// What the user had chosen before our entry came first.
struct EarlierChoice {
  std::optional<std::string> selected;  // as written; nullopt: no selected: line
  std::string command;                  // the entry it pointed at, when it was one of the file's
  bool createdFile = false;             // ~/.xscreensaver did not exist
};

// createdFile is always written, while selected and command are written only when known.
std::string StateText(const EarlierChoice& choice) {
  IniFile state = IniFile::FromText("");
  if (choice.selected) state.SetString("xscreensaver", "selected", *choice.selected);
  if (!choice.command.empty()) state.SetString("xscreensaver", "command", choice.command);
  state.SetString("xscreensaver", "createdFile", choice.createdFile ? "1" : "0");
  return state.Text();
}

EarlierChoice ReadState(const std::string& text) {
  const IniFile state = IniFile::FromText(text);
  EarlierChoice choice;
  // ValueExists keeps a missing selected: line apart from an empty one, which becomes an empty
  // string.
  if (state.ValueExists("xscreensaver", "selected"))
    choice.selected = state.ReadString("xscreensaver", "selected", "");
  choice.command = state.ReadString("xscreensaver", "command", "");
  choice.createdFile = state.ReadBool("xscreensaver", "createdFile", false);
  return choice;
}

// Both Install and the check in Uninstall for a file install made build the command here, so the
// texts they compare match, e.g. /home/u/.local/share/lanternslide/screensavers/Show.bin --root.
std::string CommandOf(const std::string& copy) { return copy + " --root"; }

struct PackageFacts {
  std::string name;         // UTF-8, as an entry holds it
  std::string description;  // for the settings app
};

// Finding the package in the file comes before reading its settings, so a file without one fails
// with the extent's own message. An empty name falls back to the entry form of
// kDefaultScreensaverName, and a readme of only blanks gives way to a sentence naming Authos.
PackageFacts ReadFacts(const std::string& screensaver) {
  const PackageExtent extent = FindPackageExtent(screensaver);
  if (!extent.problem.empty()) throw InstallError(extent.problem);
  const std::optional<DialogPackage> dialog = ReadDialogPackage(screensaver);
  if (!dialog) throw InstallError("cannot read the settings of " + screensaver);
  PackageFacts facts;
  facts.name = EntryName(dialog->dialog.ScreensaverName);
  if (facts.name.empty()) facts.name = EntryName(kDefaultScreensaverName);
  facts.description = dialog->readme ? *dialog->readme : "";
  if (facts.description.find_first_not_of(" \t\r\n") == std::string::npos)
    facts.description = "A picture screensaver by " + dialog->dialog.Authos + ".";
  return facts;
}

// The entry runs the copy with /c. Name and Comment pass through DesktopValue, so a screensaver
// name cannot add lines to the file.
std::string MenuEntryText(const PackageFacts& facts, const std::string& copy) {
  return "[Desktop Entry]\nType=Application\nName=" + DesktopValue(facts.name + " settings") +
         "\nComment=" + DesktopValue("Display options of the screensaver " + facts.name) +
         "\nExec=" + copy + " /c\nTerminal=false\nCategories=Settings;DesktopSettings;\n";
}

// TryExec names the system copy, so desktop-entry readers skip the entry when that program is
// missing.
std::string MateDesktopText(const PackageFacts& facts, const std::string& copy) {
  return "[Desktop Entry]\nName=" + DesktopValue(facts.name) + "\nExec=" + CommandOf(copy) +
         "\nTryExec=" + copy + "\nComment=" + DesktopValue(facts.name) +
         "\nStartupNotify=false\nTerminal=false\nType=Application\nCategories=Screensaver;\n";
}

}  // namespace

// Only the file name of request.screensaver is used, which is what lets uninstall work from a name
// alone. Example: /tmp/Show.bin with XDG_DATA_HOME unset and home /home/u gives the copy
// /home/u/.local/share/lanternslide/screensavers/Show.bin and the state file
// installed-Show.bin.ini beside that folder.
InstallPaths PathsFor(const InstallRequest& request) {
  InstallPaths paths;
  paths.fileName = fs::path(request.screensaver).filename().string();
  paths.base = ProgramBaseName(paths.fileName);
  if (paths.fileName.empty() || paths.base.empty())
    throw InstallError("\"" + request.screensaver + "\" names no file");
  if (!PlainPath(paths.fileName))
    throw InstallError("the file name \"" + paths.fileName +
                       "\" has a blank, quote or backslash, which xscreensaver's command line "
                       "cannot hold: rename the file");
  const std::string home = HomeFolder();
  const std::string dataHome = EnvOr("XDG_DATA_HOME", home + "/.local/share");
  std::string folder = dataHome + "/lanternslide/screensavers";
  // The folder comes from the environment rather than from the user's file, so instead of failing,
  // the copy moves to a folder that passes the check, and a note says so.
  if (!PlainPath(folder)) {
    // A private folder of ours in /var/tmp keeps the files across restarts.
    const std::string instead = PrivateTempFolderIn("/var/tmp") + "screensavers";
    paths.notes.push_back("the path " + folder + " has blanks or quotes, which xscreensaver's " +
                          "command line cannot hold: the copy goes to " + instead + " instead");
    folder = instead;
  }
  paths.copy = folder + "/" + paths.fileName;
  paths.prefs = home + "/.xscreensaver";
  paths.state = dataHome + "/lanternslide/installed-" + paths.fileName + ".ini";
  paths.menuEntry = dataHome + "/applications/lanternslide-" + paths.base + ".desktop";
  std::string root = request.rootDir;
  while (!root.empty() && root.back() == '/') root.pop_back();
  paths.systemCopy = root + "/usr/libexec/xscreensaver/" + paths.base;
  // The system config and desktop names use the lowered base, while the system copy keeps the base
  // as it is.
  paths.systemConfig = root + "/usr/share/xscreensaver/config/" + Lower(paths.base) + ".xml";
  paths.systemDesktop =
      root + "/usr/share/applications/screensavers/lanternslide-" + Lower(paths.base) + ".desktop";
  return paths;
}

// The name attribute is the lowered base, the same text as the config file's name from PathsFor.
// The command carries --root, as the user's entry does.
std::string DescriptionXml(const std::string& base, const std::string& name,
                           const std::string& description) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<screensaver name=\"" + XmlEscaped(Lower(base)) +
         "\" _label=\"" + XmlEscaped(name) + "\">\n\n  <command arg=\"--root\"/>\n\n  <_description>\n" +
         XmlEscaped(description) + "\n  </_description>\n</screensaver>\n";
}

std::vector<std::string> Install(const InstallRequest& request) {
  // Facts and paths are settled before Changes exists, so a bad file or name fails with nothing
  // written.
  const PackageFacts facts = ReadFacts(request.screensaver);
  const InstallPaths paths = PathsFor(request);
  std::vector<std::string> done = paths.notes;
  Changes changes;

  // The copy is written first. Any later throw makes Changes take it back together with everything
  // else.
  changes.Repack(request.screensaver, request.player, paths.copy);
  done.push_back("copied the screensaver \"" + facts.name + "\" to " + paths.copy);
  changes.Write(paths.menuEntry, MenuEntryText(facts, paths.copy));
  done.push_back("added the menu entry \"" + facts.name + " settings\": " + paths.menuEntry);

  if (request.system) {
    changes.Repack(request.screensaver, request.player, paths.systemCopy);
    changes.Write(paths.systemConfig, DescriptionXml(paths.base, facts.name, facts.description));
    changes.Write(paths.systemDesktop, MateDesktopText(facts, paths.systemCopy));
    done.push_back("installed " + paths.systemCopy + " with " + paths.systemConfig + " and " +
                   paths.systemDesktop);
  }

  const std::string command = CommandOf(paths.copy);
  // The earlier choice is worked out from the prefs as they are now, before our entry moves.
  const std::optional<std::string> before = ReadText(paths.prefs);
  std::string after;
  EarlierChoice choice;
  if (!before) {
    choice.createdFile = true;
    after = XScreensaverPrefs::NewFile(facts.name, command);
  } else {
    XScreensaverPrefs prefs(*before);
    const std::optional<int> ours = prefs.Find(paths.copy);
    const std::optional<int> selected = prefs.SelectedIndex();
    const std::optional<std::string> state = ReadText(paths.state);
    if (ours && selected == ours && state) {
      // Installed again while ours is chosen: the earlier choice stays the
      // one from before the first install.
      choice = ReadState(*state);
    } else {
      choice.selected = prefs.Selected();
      // createdFile carries over from a state file that is still there, so a reinstall still
      // counts ~/.xscreensaver as made by us.
      choice.createdFile = state && ReadState(*state).createdFile;
      if (selected && *selected >= 0) {
        const std::vector<HackEntry> entries = prefs.Entries();
        if (*selected < static_cast<int>(entries.size())) choice.command = entries[*selected].command;
        // Counted without our entry, as uninstall will find the list.
        if (ours && *selected > *ours) choice.selected = std::to_string(*selected - 1);
      }
    }
    // Removing first keeps one entry per copy, so installing again replaces the entry instead of
    // adding a second, and index 0 is ours.
    if (ours) prefs.Remove(*ours);
    prefs.InsertFirst(facts.name, command);
    prefs.SetSelected("0");
    after = prefs.Text();
    const std::optional<std::string> mode = prefs.Value("mode");
    // Only a note is added; the mode stays as the user set it.
    if (mode && *mode != "one")
      done.push_back("note: " + paths.prefs + " has mode: " + *mode +
                     "; choose \"Only One Screen Saver\" in xscreensaver-settings to always show \"" +
                     facts.name + "\"");
  }
  // The state file is written before the prefs, and both go through Changes, so a failed prefs
  // write also takes the new state back.
  changes.Write(paths.state, StateText(choice));
  changes.Write(paths.prefs, after);
  done.push_back("registered \"" + facts.name + "\" first in " + paths.prefs + " and selected it");
  changes.Commit();
  return done;
}

std::vector<std::string> Uninstall(const InstallRequest& request) {
  const InstallPaths paths = PathsFor(request);
  std::vector<std::string> done;
  Changes changes;
  const std::optional<std::string> state = ReadText(paths.state);
  // Without a state file the choice is empty: no earlier selection and createdFile false.
  const EarlierChoice choice = state ? ReadState(*state) : EarlierChoice{};
  if (const std::optional<std::string> before = ReadText(paths.prefs)) {
    XScreensaverPrefs prefs(*before);
    if (const std::optional<int> ours = prefs.Find(paths.copy)) {
      const std::optional<int> selected = prefs.SelectedIndex();
      // The name is taken before removal, to rebuild below the file install would have made.
      const std::string name = prefs.Entries()[static_cast<size_t>(*ours)].name;
      prefs.Remove(*ours);
      if (selected && *selected == *ours) {
        std::optional<std::string> earlier = choice.selected;
        // The earlier entry is looked for by its command first, since its index may have moved
        // since install. The stored index is used only when no entry has that command any more.
        if (!choice.command.empty()) {
          const std::vector<HackEntry> entries = prefs.Entries();
          for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].command == choice.command) {
              earlier = std::to_string(i);
              break;
            }
        }
        // Without a state file there is no earlier choice to give back, so selected: is left as it
        // is.
        if (state) prefs.SetSelected(earlier);
      } else if (selected && *selected > *ours) {
        // Our entry sat above the chosen one, so the chosen index moves up by one: selected 3 with
        // ours at 1 becomes 2.
        prefs.SetSelected(std::to_string(*selected - 1));
      }
      // A file that install made and nobody changed since goes as a whole.
      XScreensaverPrefs made(XScreensaverPrefs::NewFile(name, CommandOf(paths.copy)));
      // made is what NewFile writes, minus our entry and its selected: line. The prefs file is
      // deleted only when it matches this and install created it; otherwise the edited text is
      // written back.
      made.Remove(0);
      made.SetSelected(std::nullopt);
      if (choice.createdFile && prefs.Text() == made.Text()) changes.Remove(paths.prefs);
      else changes.Write(paths.prefs, prefs.Text());
      done.push_back("removed the entry of " + paths.copy + " from " + paths.prefs);
    }
  }
  // These files are removed even when ~/.xscreensaver held no entry for the copy.
  for (const std::string& file : {paths.copy, paths.menuEntry, paths.state}) {
    if (!FileExists(file)) continue;
    changes.Remove(file);
    done.push_back("removed " + file);
  }
  if (request.system) {
    for (const std::string& file : {paths.systemCopy, paths.systemConfig, paths.systemDesktop}) {
      if (!FileExists(file)) continue;
      changes.Remove(file);
      done.push_back("removed " + file);
    }
  }
  // Nothing was found to remove, so there is nothing to undo either, and the message names the
  // file.
  if (done.empty()) throw InstallError(paths.fileName + " is not installed");
  changes.Commit();
  // Our folders go once the last screensaver is gone from them.
  std::error_code ec;
  const fs::path folder = fs::path(paths.copy).parent_path();
  // The parent is tried only when the screensavers folder itself was removed and the parent is
  // named lanternslide. Errors are ignored, since Commit has already run.
  if (fs::remove(folder, ec) && folder.parent_path().filename() == "lanternslide") fs::remove(folder.parent_path(), ec);
  return done;
}

}  // namespace ls::tool
