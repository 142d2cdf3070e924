// lanternslide-tool pack: builds a screensaver from a project file.
#include <cstdio>
#include <string>
#include <vector>

#include "package/PackageWriter.h"
#include "tools/Command.h"
#include "tools/Options.h"

namespace ls::tool {
namespace {

int Pack(const std::vector<std::string>& args) {
  std::string project, out, player;
  const OptionTable table(
      "pack",
      "Builds a screensaver: the media that PROJECT.ini names by path (the keys of the\n"
      "direct-run settings file, plus [CustomizePreviewDlg] PreviewImage and\n"
      "[CustomizeSettingDlg] BannerFile and TxtFile) are appended as a package to a\n"
      "copy of the player, written executable to OUT. Relative media paths are taken\n"
      "from the project file's folder.",
      {OptArg("PROJECT.ini", &project, ""),
       OptString("-o", "OUT", &out, "the screensaver to write", kRequired),
       OptString("--player", "PATH",  &player,
                           "the player to copy: the Linux player or the Windows\n"
                 "lanternslide.scr (default: the player beside this tool)")});
  if (const auto exit = table.Parse(args)) return *exit;
  if (player.empty()) player = PlayerBesideTheTool();
  try {
    const ls::PackSummary summary = ls::PackScreensaver(project, player, out);
    std::printf("%s: %d media blocks, %lld package bytes\n", out.c_str(), summary.blocks,
                static_cast<long long>(summary.packageBytes));
  } catch (const ls::PackError& e) {
    return table.Fail(e.what());
  }
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(pack, "pack", "build a screensaver from a project file", Pack);

}  // namespace ls::tool
