// lanternslide-tool inspect: lists the blocks of a screensaver's package.
#include <cstdio>
#include <string>
#include <vector>

#include "package/PackageLayout.h"
#include "tools/Command.h"
#include "tools/Options.h"

namespace ls::tool {
namespace {

int Inspect(const std::vector<std::string>& args) {
  std::string file, dir;
  const OptionTable table(
      "inspect",
      "Lists the blocks of FILE's package (name, offset, size, type) in the order the\n"
      "player reads them, and checks the layout. Exits 1 when the layout is unsound.",
      {OptArg("FILE", &file, ""),
       OptString("--extract", "DIR", &dir, "also write every block into DIR")});
  if (const auto exit = table.Parse(args)) return *exit;
  const ls::PackageLayout layout = ls::InspectPackage(file);
  std::printf("file size %lld, marker %u, package from offset %lld\n",
              static_cast<long long>(layout.fileSize), layout.marker,
              static_cast<long long>(layout.packageStart));
  if (!layout.blocks.empty()) std::printf("%-22s %12s %12s  %s\n", "block", "offset", "size", "type");
  for (const ls::LayoutBlock& b : layout.blocks)
    std::printf("%-22s %12lld %12lld  %s%s\n", b.name.c_str(), static_cast<long long>(b.offset),
                static_cast<long long>(b.size), b.type.c_str(), b.safe ? "" : "  (unsafe, not extracted)");
  if (layout.unreadPictures > 0)
    std::printf("%d pictures beyond the first 99 lie unread at the front\n", layout.unreadPictures);
  for (const std::string& p : layout.problems) std::printf("problem: %s\n", p.c_str());
  if (!dir.empty() && !layout.blocks.empty()) {
    try {
      const int written = ls::ExtractPackageBlocks(file, layout, dir);
      std::printf("%d files written to %s\n", written, dir.c_str());
    } catch (const std::exception& e) {
      return table.Fail(e.what());
    }
  }
  if (!layout.problems.empty()) return table.Fail(layout.problems.front());
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(inspect, "inspect", "list and check the blocks of a screensaver's package", Inspect);

}  // namespace ls::tool
