/*
 * Starts the project's programs as shell command lines through popen, with the sandbox's folders
 * given as TMPDIR and XDG_CONFIG_HOME. Standard output is read from the pipe, standard error is
 * redirected to a file in the sandbox, and the exit code is recorded. Pack, Simulate, RunTool and
 * MakeTone assemble their commands with Quote and go through Run; Simulate passes the output to
 * ParseTrace. NoLeakCheckAtExit edits ASAN_OPTIONS in this process, and started programs inherit
 * it.
 */
#include "tests/support/Tool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ls::test {

// The three paths come from the preprocessor macros LS_TOOL, LS_SHOW_RUNNER and LS_PLAYER.
std::string ToolPath() { return LS_TOOL; }
std::string ShowRunnerPath() { return LS_SHOW_RUNNER; }
std::string PlayerPath() { return LS_PLAYER; }

void UseTheX11VideoDriver() { setenv("SDL_VIDEODRIVER", "x11", 1); }

NoLeakCheckAtExit::NoLeakCheckAtExit() {
  if (const char* v = std::getenv("ASAN_OPTIONS")) saved_ = v;
  // Appends to any existing options with ':'; for example, "halt_on_error=1" becomes
  // "halt_on_error=1:detect_leaks=0".
  setenv("ASAN_OPTIONS", ((saved_ ? *saved_ + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
}

NoLeakCheckAtExit::~NoLeakCheckAtExit() {
  if (saved_) setenv("ASAN_OPTIONS", saved_->c_str(), 1);
  else unsetenv("ASAN_OPTIONS");
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    // A quote ends the quoted run, adds an escaped quote and starts a new run; for example, it's
    // becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

ProcessResult Run(const Sandbox& box, const std::string& command) {
  const std::string errFile = box.Path("stderr.txt");
  // Assignments placed before the command apply to that command only. Every Run rewrites the same
  // stderr.txt.
  const std::string full = "TMPDIR=" + Quote(box.TempFolder()) + " XDG_CONFIG_HOME=" +
                           Quote(box.ConfigFolder()) + " " + command + " 2>" + Quote(errFile);
  ProcessResult r;
  FILE* p = popen(full.c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot run " << full;
    return r;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  // A process ended by a signal reports -1.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadFile(errFile);
  return r;
}

ProcessResult MakeTone(const Sandbox& box, const std::string& path, double seconds,
                       const std::string& codec) {
  char tone[64];
  // %g gives the short form of the number; for example, 2.5 gives "duration=2.5".
  std::snprintf(tone, sizeof tone, "sine=frequency=440:duration=%g", seconds);
  return Run(box, std::string("ffmpeg -loglevel error -f lavfi -i ") + tone + " " + codec + " -y " +
                      Quote(path) + " </dev/null");
}

ProcessResult RunTool(const Sandbox& box, const std::string& args) {
  return Run(box, Quote(ToolPath()) + " " + args);
}

// Counts '\n' characters, so a last line without a newline is not counted.
int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::string Pack(const Sandbox& box, const std::string& projectIni, const std::string& name,
                 const std::string& player) {
  const std::string ini = box.WriteFile("project-" + name + ".ini", projectIni);
  const std::string out = box.Path(name);
  const ProcessResult r = Run(box, Quote(ToolPath()) + " pack " + Quote(ini) + " -o " + Quote(out) +
                                       " --player " + Quote(player));
  EXPECT_EQ(r.exitCode, 0) << "pack failed: " << r.err;
  return out;
}

std::vector<TraceEvent> Simulate(const Sandbox& box, const std::string& file, const std::string& args) {
  const ProcessResult r =
      Run(box, Quote(ToolPath()) + " simulate " + Quote(file) + " --size 320x240 " + args);
  EXPECT_EQ(r.exitCode, 0) << "simulate failed: " << r.err;
  return ParseTrace(r.out);
}

}  // namespace ls::test
