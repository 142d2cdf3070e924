#pragma once
// Making a screensaver available to Linux screensaver daemons, and taking it
// away again.
//
// Per user (no root needed): the package goes behind this machine's player
// into $XDG_DATA_HOME/lanternslide/screensavers/ under the file's own name
// (so its user settings file is the same), ~/.xscreensaver gets its entry
// first in programs: with selected: pointing at it, and a desktop menu entry
// "<Name> settings" opens its dialog. What selected: was before is kept in a
// state file beside, for uninstall to give back.
//
// System-wide (root): also a copy in /usr/libexec/xscreensaver/ with a
// description file for xscreensaver-settings and a .desktop file for
// mate-screensaver, every path under an optional staging root.
//
// Either everything is written or nothing: a failure undoes what was written
// so far.

#include <stdexcept>
#include <string>
#include <vector>

namespace ls::tool {

// Why an install or uninstall could not be done; one line.
class InstallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InstallRequest {
  std::string screensaver;  // the file that carries the package
  std::string player;       // this machine's player (install only)
  bool system = false;
  std::string rootDir;      // prefixed to every system path; empty: "/"
};

// Where everything goes for one screensaver file.
struct InstallPaths {
  std::string fileName;       // "Lakes.scr": the copy's name
  std::string base;           // "Lakes"
  std::string copy;           // the per-user copy
  std::string prefs;          // ~/.xscreensaver
  std::string state;          // what selected: was before our entry
  std::string menuEntry;      // the "<Name> settings" .desktop file
  std::string systemCopy;     // /usr/libexec/xscreensaver/<base>
  std::string systemConfig;   // /usr/share/xscreensaver/config/<base lower>.xml
  std::string systemDesktop;  // /usr/share/applications/screensavers/...
  std::vector<std::string> notes;  // said to the user (a folder chosen instead of another)
};
InstallPaths PathsFor(const InstallRequest& request);

// Returns what was done, one line each. Throws InstallError.
std::vector<std::string> Install(const InstallRequest& request);
std::vector<std::string> Uninstall(const InstallRequest& request);

// The settings app's description of a screensaver.
std::string DescriptionXml(const std::string& base, const std::string& name,
                           const std::string& description);

}  // namespace ls::tool
