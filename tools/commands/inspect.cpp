// lanternslide-tool inspect: lists the blocks of a screensaver's package.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "package/PackageLayout.h"
#include "platform/files/Files.h"
#include "platform/graphics/Picture.h"
#include "platform/media/MediaPlayers.h"
#include "platform/media/NativeMedia.h"
#include "tools/Command.h"
#include "tools/Options.h"

namespace ls::tool {
namespace {

// Why this system's player would skip the block, read with its own loaders;
// nothing when it shows or plays it (or the block is no medium).
std::optional<std::string> SkipReason(InputFile& in, const LayoutBlock& b) {
  // rfind(…, 0) == 0 is a prefix test: names starting with "picture " are slides.
  const bool slide = b.name.rfind("picture ", 0) == 0 || b.name == "preview image";
  const bool picture = slide || b.name == "banner image" || b.name == "background image" ||
                       b.name == "splash image";
  const bool track = b.name.rfind("music ", 0) == 0 || b.name.rfind("sound of picture ", 0) == 0;
  // Blocks that are not pictures or tracks, are empty, or are not marked safe are never reported.
  if ((!picture && !track) || b.size <= 0 || !b.safe) return std::nullopt;
  // Tracks read only their first 64 bytes (less if the block is shorter) for the header checks;
  // pictures are read whole.
  std::vector<uint8_t> bytes(static_cast<size_t>(track ? std::min<int64_t>(b.size, 64) : b.size));
  if (!in.ReadAt(b.offset, bytes.data(), bytes.size())) return "cannot be read";
  if (track) {
    if (std::optional<std::string> why = TrackSkipReason(bytes, b.type)) return why;
    // Tracks that pass the header check and are not Windows Media audio count as playable without
    // decoding.
    if (!IsWindowsMediaAudio(bytes, b.type)) return std::nullopt;
    // Decoded as the player would: whether it plays is only known so.
    std::vector<uint8_t> whole(static_cast<size_t>(b.size));
    if (!in.ReadAt(b.offset, whole.data(), whole.size())) return "cannot be read";
    if (NativeDecodesWindowsMediaAudio(whole)) return std::nullopt;
    // The "a WAV holding" prefix is added only when the type's extension is .wav.
    return std::string(PathExtension("x" + b.type) == ".wav" ? "a WAV holding " : "") +
           "Windows Media audio or MP3 data that does not decode (damaged, or of a kind not "
           "allowed)";
  }
  // With a 1x1 fit the decode stays as small as the loader allows; slides are limited to the JPEG,
  // GIF or bitmap decoders.
  PictureLoadOptions cheap;  // the smallest reduced scale: only whether it decodes counts
  cheap.fitWidth = cheap.fitHeight = 1;
  cheap.decoders = slide ? PictureDecoders::kJpegGifOrBitmap : PictureDecoders::kGeneral;
  if (LoadPictureMemory(bytes, b.type, nullptr, cheap)) return std::nullopt;
  if (PathExtension("x" + b.type) == ".emf") return "an enhanced metafile: no renderer for it on this system";
  // An empty type is printed as "(no type)".
  return "no decoder of this player reads it as " + (b.type.empty() ? std::string("(no type)") : b.type);
}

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
  // The column header is printed only when there is at least one block.
  if (!layout.blocks.empty()) std::printf("%-22s %12s %12s  %s\n", "block", "offset", "size", "type");
  for (const ls::LayoutBlock& b : layout.blocks)
    std::printf("%-22s %12lld %12lld  %s%s\n", b.name.c_str(), static_cast<long long>(b.offset),
                static_cast<long long>(b.size), b.type.c_str(), b.safe ? "" : "  (unsafe, not extracted)");
  // If the file cannot be opened again, the skip reasons are left out silently.
  if (auto in = InputFile::Open(file)) {
    for (const LayoutBlock& b : layout.blocks)
      if (const std::optional<std::string> why = SkipReason(*in, b))
        std::printf("skipped by this player: %s (%s): %s\n", b.name.c_str(), b.file.c_str(), why->c_str());
  }
  if (layout.unreadPictures > 0)
    std::printf("%d pictures beyond the first 99 lie unread at the front\n", layout.unreadPictures);
  for (const std::string& p : layout.problems) std::printf("problem: %s\n", p.c_str());
  // Extraction runs only with --extract and at least one block; an exception from it ends the
  // command through Fail.
  if (!dir.empty() && !layout.blocks.empty()) {
    try {
      const int written = ls::ExtractPackageBlocks(file, layout, dir);
      std::printf("%d files written to %s\n", written, dir.c_str());
    } catch (const std::exception& e) {
      return table.Fail(e.what());
    }
  }
  // Problems were all printed already and extraction has run. The failure reports the first
  // problem only.
  if (!layout.problems.empty()) return table.Fail(layout.problems.front());
  return 0;
}

}  // namespace

LS_TOOL_COMMAND(inspect, "inspect", "list and check the blocks of a screensaver's package", Inspect);

}  // namespace ls::tool
