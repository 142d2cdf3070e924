// lanternslide-tool install and uninstall: make a screensaver available to
// the Linux screensaver daemons, and take it away again.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Command.h"
#include "tools/Options.h"
#include "tools/install/Registration.h"

namespace ls::tool {
namespace {

// What install and uninstall share once their options are read: the check,
// the step itself, and its report, one line for each thing done (a failure
// is one line and exit code 1).
int RunRegistration(const OptionTable& table, const InstallRequest& request,
                    std::vector<std::string> (*step)(const InstallRequest&)) {
  // --root-dir only moves the system-wide files, so without --system it has nothing to act on. It
  // is refused after parsing and before any file is touched.
  if (!request.rootDir.empty() && !request.system) return table.UsageError("--root-dir goes with --system");
  try {
    // The step hands back its whole report as a vector, so nothing is printed until it has
    // finished. When it throws, no report line appears and only the failure message does.
    for (const std::string& line : step(request)) std::printf("%s\n", line.c_str());
  } catch (const std::exception& e) {
    // Any std::exception from either step becomes the single failure line, and Fail supplies the
    // exit code.
    return table.Fail(e.what());
  }
  return 0;
}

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
  // Only install fills in the player. The copy it writes puts FILE's package behind the player
  // found beside this tool, whatever program FILE was built with.
  request.player = PlayerBesideTheTool();
  // Install is handed over as the step, so the --root-dir check and the report printing are the
  // same code for both commands.
  return RunRegistration(table, request, &Install);
}

int UninstallCommand(const std::vector<std::string>& args) {
  InstallRequest request;
  const OptionTable table(
      "uninstall",
      "Removes what install added for FILE (matched by its file name): the copy, its\n"
      "entry in ~/.xscreensaver and its menu entry, and gives selected: back to the\n"
      "choice made before install. The user's other entries stay as they are.",
      {OptArg("FILE", &request.screensaver, ""),
       OptFlag("--system", &request.system, "also remove the system-wide files"),
       OptString("--root-dir", "DIR", &request.rootDir,
                 "the system-wide files are under DIR instead of /")});
  if (const auto exit = table.Parse(args)) return *exit;
  // Uninstall needs no player and never reads FILE. It matches the installed files by FILE's name
  // alone, so FILE need not exist any more.
  return RunRegistration(table, request, &Uninstall);
}

}  // namespace

LS_TOOL_COMMAND(uninstall, "uninstall", "take away what install added", UninstallCommand);
LS_TOOL_COMMAND(install, "install", "make a screensaver available to the screensaver daemons", InstallCommand);

}  // namespace ls::tool
