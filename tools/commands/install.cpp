// lanternslide-tool install: makes a screensaver available to the Linux
// screensaver daemons.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Command.h"
#include "tools/Options.h"
#include "tools/install/Registration.h"

namespace ls::tool {
namespace {

int InstallCommand(const std::vector<std::string>& args) {
  InstallRequest request;
  const OptionTable table(
      "install",
      "Makes the screensaver in FILE (built for Linux or Windows, or a bare package)\n"
      "available to the current user: its package goes behind this machine's player in\n"
      "$XDG_DATA_HOME/lanternslide/screensavers/, ~/.xscreensaver gets it first in\n"
      "programs: and selected, and the menu gets \"<Name> settings\". Installing the same\n"
      "file again replaces it.",
      {OptArg("FILE", &request.screensaver, ""),
       OptFlag("--system", &request.system,
               "also install system-wide (root): a copy in /usr/libexec/xscreensaver/,\n"
               "its description for xscreensaver-settings and its mate-screensaver entry"),
       OptString("--root-dir", "DIR", &request.rootDir,
                 "put the system-wide files under DIR instead of / (a staging root)")});
  if (const auto exit = table.Parse(args)) return *exit;
  if (!request.rootDir.empty() && !request.system) return table.UsageError("--root-dir goes with --system");
  request.player = PlayerBesideTheTool();
  try {
    for (const std::string& line : Install(request)) std::printf("%s\n", line.c_str());
  } catch (const std::exception& e) {
    return table.Fail(e.what());
  }
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(install, "install", "make a screensaver available to the screensaver daemons", InstallCommand);

}  // namespace ls::tool
