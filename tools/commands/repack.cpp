// lanternslide-tool repack: a screensaver's package behind another player.
#include <cstdio>
#include <string>
#include <vector>

#include "package/PackageWriter.h"
#include "tools/Command.h"
#include "tools/Options.h"

namespace ls::tool {
namespace {

int Repack(const std::vector<std::string>& args) {
  std::string file, out, player;
  const OptionTable table(
      "repack",
      "Puts the package that FILE carries (behind any program: a screensaver made for\n"
      "Windows, ours for Linux, or a bare package) behind a copy of the player, written\n"
      "executable to OUT. The package is found from its end: its trailer and the sizes\n"
      "its settings name.",
      {OptArg("FILE", &file, ""), OptString("-o", "OUT", &out, "the screensaver to write", kRequired),
       OptString("--player", "PATH", &player,
                 "the player to put in front: the Linux player or the Windows\n"
                 "lanternslide.scr (default: the player beside this tool)")});
  if (const auto exit = table.Parse(args)) return *exit;
  if (player.empty()) player = PlayerBesideTheTool();
  try {
    // Whatever program stood in front of the package in FILE is left behind. Only the package goes
    // behind the chosen player, and its byte count comes back for the report line.
    const int64_t bytes = RepackScreensaver(file, player, out);
    std::printf("%s: %lld package bytes behind %s\n", out.c_str(), static_cast<long long>(bytes),
                player.c_str());
  } catch (const std::exception& e) {
    return table.Fail(e.what());
  }
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(repack, "repack", "put a screensaver's package behind another player", Repack);

}  // namespace ls::tool
