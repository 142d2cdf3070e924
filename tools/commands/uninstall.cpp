// lanternslide-tool uninstall: takes away what install added.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Command.h"
#include "tools/Options.h"
#include "tools/install/Registration.h"

namespace ls::tool {
namespace {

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
  // --root-dir only relocates the system-wide files, so it is refused without --system before
  // anything is removed.
  if (!request.rootDir.empty() && !request.system) return table.UsageError("--root-dir goes with --system");
  try {
    // Uninstall returns its whole report at once, printed one line each. When nothing was
    // installed for FILE it throws, and that message becomes the failure.
    for (const std::string& line : Uninstall(request)) std::printf("%s\n", line.c_str());
  } catch (const std::exception& e) {
    return table.Fail(e.what());
  }
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(uninstall, "uninstall", "take away what install added", UninstallCommand);

}  // namespace ls::tool
