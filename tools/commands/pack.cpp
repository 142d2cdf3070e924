// lanternslide-tool pack: builds a screensaver from a project file or from a
// folder of media.
#include <cstdio>
#include <string>
#include <vector>

#include "package/PackageWriter.h"
#include "platform/files/Files.h"
#include "tools/Command.h"
#include "tools/Options.h"

namespace ls::tool {
namespace {

int Pack(const std::vector<std::string>& args) {
  // All of these start empty, and the checks below treat empty as not given.
  std::string project, out, player, name, writeProject;
  ls::PackOptions options;
  const OptionTable table(
      "pack",
      "Builds a screensaver, written executable to OUT: the player followed by a\n"
      "package of media. PROJECT.ini names the media by path (the keys of the\n"
      "direct-run settings file, plus [CustomizePreviewDlg] PreviewImage and\n"
      "[CustomizeSettingDlg] BannerFile and TxtFile); relative paths are taken from\n"
      "its folder. A DIR instead makes a screensaver of every picture in the folder\n"
      "(by name; NAME.txt beside a picture NAME gives its caption; at most 99) and\n"
      "of its audio files as the music. JPEG pictures are turned upright, pictures\n"
      "the player cannot show are converted to BMP or JPEG; one line says so for\n"
      "each, and warnings name what will not show as expected.",
      {OptArg("PROJECT.ini|DIR", &project, ""),
       OptString("-o", "OUT", &out, "the screensaver to write", kRequired),
       OptString("--player", "PATH",  &player,
                           "the player to copy: the Linux player or the Windows\n"
                 "lanternslide.scr (default: the player beside this tool)"),
       OptString("--name", "NAME", &name, "with DIR: the screensaver's name (default: the folder's)"),
       OptString("--write-project", "P.ini", &writeProject,
                 "with DIR: also write the project file used, to edit and pack again"),
       OptSize("--max-size", &options.maxWidth, &options.maxHeight, 16384,
               "scale pictures larger than WxH down to fit it")});
  // Parse yields an exit code only when the command should stop without running. Otherwise the
  // variables above are filled in and packing goes on.
  if (const auto exit = table.Parse(args)) return *exit;
  // Whether the argument is an existing folder picks the way in. Anything else is taken as a
  // project file, and a bad path is reported by the packing step.
  const bool folder = FolderExists(project);
  // --name and --write-project only shape the project made from a folder. With a project file they
  // are refused before any work is done.
  if (!folder && (!name.empty() || !writeProject.empty()))
    return table.UsageError("--name and --write-project go with a folder, not a project file");
  if (player.empty()) player = PlayerBesideTheTool();
  try {
    ls::PackSummary summary;
    if (folder) {
      const ls::FolderProject made = ls::ProjectFromFolder(project, name);
      for (const std::string& note : made.notes) std::printf("%s\n", note.c_str());
      // The project text is written before packing, so it is there to edit even if packing then
      // fails. A failed write stops before any screensaver is built.
      if (!writeProject.empty() && !WriteFileAtomically(writeProject, made.text))
        return table.Fail("cannot write " + writeProject);
      // The generated text is packed directly, so no project file has to exist on disk unless
      // --write-project asked for one.
      summary = ls::PackProjectText(made.text, project, player, out, options);
    } else {
      summary = ls::PackScreensaver(project, player, out, options);
    }
    // The notes from scanning the folder come first, then packing's own notes, then one summary
    // line with the block count and the package size.
    for (const std::string& note : summary.notes) std::printf("%s\n", note.c_str());
    std::printf("%s: %d media blocks, %lld package bytes\n", out.c_str(), summary.blocks,
                static_cast<long long>(summary.packageBytes));
  } catch (const ls::PackError& e) {
    return table.Fail(e.what());
  }
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(pack, "pack", "build a screensaver from a project file or a folder", Pack);

}  // namespace ls::tool
