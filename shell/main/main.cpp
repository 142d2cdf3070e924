// The player's entry: reads the command line once, runs exactly one run mode
// and ends the process with that mode's exit code. Where screensaver daemons
// run screensavers (Linux), their arguments choose hack mode first.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/app/NativeBackend.h"
#include "platform/dialog/Dialog.h"
#include "platform/files/Files.h"
#include "settingform/RunConfigure.h"
#include "shell/CommandLine.h"
#include "shell/Preview.h"
#include "show/RunShow.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string programPath = ls::ProgramFilePath();
  if (ls::NativeRunsUnderScreensaverDaemons()) {
    const ls::THackCommand hack = ls::ParseHackCommandLine(args, std::getenv("XSCREENSAVER_WINDOW"));
    switch (hack.action) {
      case ls::THackCommand::Action::kNone:
        break;
      case ls::THackCommand::Action::kHelp:
        std::fputs(ls::HackModeHelp(), stdout);
        return 0;
      case ls::THackCommand::Action::kError:
        std::fprintf(stderr, "lanternslide: %s\n", hack.error.c_str());
        return 1;
      case ls::THackCommand::Action::kRun:
        return ls::RunHostedShow(programPath, {hack.window, hack.mute});
    }
  }
  const ls::TCommandLine line = ls::ParseCommandLine(args);
  switch (line.RunMode) {
    case ls::TRunMode::Configure:
      return ls::RunConfigureMode(programPath, ls::OpenDialogToolkit());
    case ls::TRunMode::Preview:
      return ls::RunPreviewMode(programPath, line.PreviewParent);
    case ls::TRunMode::Show:
      break;
  }
  return ls::RunShowMode(programPath);
}
