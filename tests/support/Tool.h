#pragma once
// Our programs run as processes from a sandbox (Linux): the tool's `pack`
// and `simulate`, the show runner, any command line.

#include <optional>
#include <string>
#include <vector>

#include "tests/support/Sandbox.h"
#include "tests/support/Trace.h"

namespace ls::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string ToolPath();        // the built lanternslide-tool
std::string ShowRunnerPath();  // a player that runs show mode only
std::string PlayerPath();      // the built player, every run mode
// Tests that show windows on the X display choose SDL's X11 video driver for
// themselves and the programs they start: a shell may have set
// SDL_VIDEODRIVER=dummy.
void UseTheX11VideoDriver();
// While it lives, programs started by the test skip the sanitizers' leak
// check at their exit: tests that time how fast a player ends would time
// the check's scan of the heap too. (Leaks are checked by the other tests.)
class NoLeakCheckAtExit {
 public:
  NoLeakCheckAtExit();
  ~NoLeakCheckAtExit();
  NoLeakCheckAtExit(const NoLeakCheckAtExit&) = delete;
  NoLeakCheckAtExit& operator=(const NoLeakCheckAtExit&) = delete;

 private:
  std::optional<std::string> saved_;
};

// `s` quoted for the shell.
std::string Quote(const std::string& s);

// Runs a command line (a shell string) with TMPDIR and XDG_CONFIG_HOME set to
// the sandbox's folders; standard output and error are kept.
ProcessResult Run(const Sandbox& box, const std::string& command);
// Writes `path`, a 440 Hz tone of `seconds`, with Debian's ffmpeg program;
// `codec` names the encoder's options ("-c:a wmav2"), else the extension
// chooses. Run's result: the test checks that it succeeded.
ProcessResult MakeTone(const Sandbox& box, const std::string& path, double seconds,
                       const std::string& codec = "");
// `lanternslide-tool ARGS` (a shell string) run as Run does.
ProcessResult RunTool(const Sandbox& box, const std::string& args);
// The number of lines of a program's output.
int LineCount(const std::string& text);
// `pack` of a project file's text onto `player` (the show runner unless
// given); returns the screensaver's path.
std::string Pack(const Sandbox& box, const std::string& projectIni, const std::string& name = "Show.scr",
                 const std::string& player = ShowRunnerPath());
// `simulate FILE --size 320x240 ARGS`; fails the test when the tool fails or
// its trace is not whole.
std::vector<TraceEvent> Simulate(const Sandbox& box, const std::string& file, const std::string& args = "");

}  // namespace ls::test
