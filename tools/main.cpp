// lanternslide-tool: builds, inspects, renders and simulates screensavers.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "tools/Command.h"

namespace ls::tool {
// The map is built on its first call, so any caller, even one running during static
// initialization, finds it constructed.
std::map<std::string, CommandInfo>& Commands() {
  static std::map<std::string, CommandInfo> commands;
  return commands;
}

std::string PlayerBesideTheTool() {
  const std::string self = ls::ProgramFilePath();
  // When the path has no separator, find_last_of gives npos and npos + 1 wraps to 0, leaving the
  // bare name "lanternslide".
  const std::string player = self.substr(0, self.find_last_of("/\\") + 1) + "lanternslide";
  // The ".scr" name is used only when the plain one is missing and it exists; when neither exists,
  // the plain path is returned.
  return !ls::FileExists(player) && ls::FileExists(player + ".scr") ? player + ".scr" : player;
}
}  // namespace ls::tool

static void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: lanternslide-tool COMMAND [ARGS...]\n\ncommands:\n");
  // A std::map iterates in key order, so commands are listed alphabetically.
  for (const auto& [name, info] : ls::tool::Commands())
    std::fprintf(out, "  %-10s %s\n", name.c_str(), info.summary.c_str());
  std::fprintf(out, "\nEach command prints its own usage with --help.\n");
}

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return 0;
  }
  auto& commands = ls::tool::Commands();
  auto it = commands.find(name);
  if (it == commands.end()) {
    std::fprintf(stderr, "lanternslide-tool: unknown command '%s'\n", name.c_str());
    PrintUsage(stderr);
    return 2;
  }
  // Arguments after the command name only, e.g. "tool render a b" gives {"a","b"}.
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    return it->second.run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lanternslide-tool %s: %s\n", name.c_str(), e.what());
    return 1;
  }
}
