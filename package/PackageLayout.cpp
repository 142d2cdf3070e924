/*
 * Reads a package from the end of a file to report, extract or locate its blocks. InspectPackage
 * walks the settings block and then every planned block with one PackageReader, and records each
 * block's offset, size, type, file name and any problem. For a little-endian ELF file, it also
 * checks that the program's last byte meets the package's first. FindPackageExtent makes the same
 * walk but keeps only the package's start and end. ExtractPackageBlocks reads no package itself:
 * it copies the blocks of a layout that InspectPackage built.
 */
#include "package/PackageLayout.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "package/BlockCopy.h"
#include "package/Package.h"
#include "platform/files/Files.h"

namespace ls {

namespace {

// The readme is always named "readme.txt" because it has no type key. Otherwise the type is
// appended to the name: Picture, index 3, ".jpg" gives "Picture3.jpg".
std::string FileNameOf(const PlannedBlock& b) {
  switch (b.kind) {
    case BlockKind::Preview: return "preview" + b.type;
    case BlockKind::Banner: return "banner" + b.type;
    case BlockKind::Readme: return "readme.txt";
    case BlockKind::Music: return "Music" + std::to_string(b.index) + b.type;
    case BlockKind::Background: return "background" + b.type;
    case BlockKind::Splash: return "splash" + b.type;
    case BlockKind::Picture: return "Picture" + std::to_string(b.index) + b.type;
    case BlockKind::PictureSound: return "PictureSound" + std::to_string(b.index) + b.type;
  }
  // Reached only for a value outside the enumerators.
  return {};
}

// Decodes `bytes` little-endian bytes, starting with the last, so {0x34, 0x12} with bytes = 2
// gives 0x1234.
uint64_t Read(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Where a little-endian ELF program ends (its last segment or section header
// table); 0 when the file does not start with one.
int64_t ElfEnd(InputFile& in) {
  // 52 is the size of a 32-bit ELF header. Up to 64 bytes are read so that the wider 64-bit header
  // fits too.
  uint8_t h[64] = {};
  if (in.Size() < 52 || !in.ReadAt(0, h, std::min<int64_t>(64, in.Size()))) return 0;
  // Byte 5 = 1 is the ELF little-endian mark. Byte 4 = 2 marks the 64-bit class, whose header
  // fields sit at the wider offsets below.
  if (h[0] != 0x7F || h[1] != 'E' || h[2] != 'L' || h[3] != 'F' || h[5] != 1) return 0;
  const bool wide = h[4] == 2;
  const uint64_t phoff = wide ? Read(h + 32, 8) : Read(h + 28, 4);
  const uint64_t shoff = wide ? Read(h + 40, 8) : Read(h + 32, 4);
  const uint64_t phentsize = Read(h + (wide ? 54 : 42), 2);
  const uint64_t phnum = Read(h + (wide ? 56 : 44), 2);
  const uint64_t shentsize = Read(h + (wide ? 58 : 46), 2);
  const uint64_t shnum = Read(h + (wide ? 60 : 48), 2);
  // The end of the section header table is the starting candidate. Each program segment's offset +
  // file size can push it further.
  uint64_t end = shoff + shnum * shentsize;
  // Segments are read only when each entry is large enough to hold the offset and file-size
  // fields.
  for (uint64_t i = 0; i < phnum && phentsize >= (wide ? 48u : 32u); ++i) {
    uint8_t ph[56];
    if (!in.ReadAt(static_cast<int64_t>(phoff + i * phentsize), ph, wide ? 56 : 32)) return 0;
    const uint64_t off = wide ? Read(ph + 8, 8) : Read(ph + 4, 4);
    const uint64_t filesz = wide ? Read(ph + 32, 8) : Read(ph + 16, 4);
    end = std::max(end, off + filesz);
  }
  return static_cast<int64_t>(end);
}

}  // namespace

PackageLayout InspectPackage(const std::string& path) {
  PackageLayout layout;
  PackageReader reader(path);
  if (!reader.IsOpen()) {
    layout.problems.push_back("cannot open " + path);
    return layout;
  }
  layout.fileSize = reader.FileSize();
  layout.marker = reader.ReadMarker();
  // Until blocks are walked, the package is taken to start at the end of the file, so every early
  // return reports an empty package.
  layout.packageStart = layout.fileSize;
  if (layout.marker != kPackageMarker) {
    layout.problems.push_back("no package: the marker is " + std::to_string(layout.marker) + ", not 1");
    return layout;
  }
  std::optional<std::string> text = reader.ReadSettingsBlock();
  if (!text) {
    layout.problems.push_back("reading stopped at " + reader.StopReason());
    return layout;
  }
  layout.settingsLength = static_cast<int64_t>(text->size());
  // After ReadSettingsBlock, Position() is the settings block's first byte.
  layout.blocks.push_back(LayoutBlock{"settings", "screensaversetup.ini", reader.Position(),
                                      layout.settingsLength, ".ini", true});
  const IniFile settings = IniFile::FromText(*text);

  // Every picture of ImageCount is walked so that the front of the package is
  // known; those beyond the ones a show reads are counted, not listed.
  for (const PlannedBlock& b : PlanBlocks(settings, INT32_MAX)) {
    // A size of 0 marks an absent block, which takes no bytes.
    if (b.size == 0) continue;
    // A bad size stops the reader. The walk ends here and the stop is reported below.
    if (!reader.Skip(b.size, b.name)) break;
    // Pictures at or past kMaxPictures are never read by a show. Their bytes are still skipped so
    // that the front is found. Only pictures are counted, so their sounds pass silently.
    const bool unread =
        (b.kind == BlockKind::Picture || b.kind == BlockKind::PictureSound) && b.index >= kMaxPictures;
    if (unread) {
      if (b.kind == BlockKind::Picture) ++layout.unreadPictures;
      continue;
    }
    // After Skip, Position() is the first byte of the block just passed.
    LayoutBlock block{b.name, FileNameOf(b), reader.Position(), b.size, b.type, IsSafeBlockType(b.type)};
    if (!block.safe) layout.problems.push_back(b.name + ": type \"" + b.type + "\" is not a safe file name");
    layout.blocks.push_back(std::move(block));
  }
  layout.packageStart = reader.Position();
  if (reader.Stopped()) {
    layout.problems.push_back("reading stopped at " + reader.StopReason());
    return layout;
  }
  auto in = InputFile::Open(path);
  const int64_t programEnd = in ? ElfEnd(*in) : 0;
  // A zero means no ELF program was found, so no comparison is made.
  if (programEnd > 0 && programEnd != layout.packageStart)
    layout.problems.push_back("the package starts at " + std::to_string(layout.packageStart) +
                              " but the program ends at " + std::to_string(programEnd));
  return layout;
}

PackageExtent FindPackageExtent(const std::string& path) {
  PackageExtent extent;
  PackageReader reader(path);
  if (!reader.IsOpen()) {
    extent.problem = "cannot read " + path;
    return extent;
  }
  extent.end = reader.FileSize();
  if (reader.ReadMarker() != kPackageMarker) {
    extent.problem = path + " carries no screensaver package";
    return extent;
  }
  std::optional<std::string> text = reader.ReadSettingsBlock();
  // When the settings block cannot be read, the reader is already stopped, so the empty list leads
  // straight to the damage report.
  for (const PlannedBlock& b : text ? PlanBlocks(IniFile::FromText(*text), INT32_MAX)
                                    : std::vector<PlannedBlock>{}) {
    if (b.size != 0 && !reader.Skip(b.size, b.name)) break;
  }
  if (reader.Stopped()) {
    extent.problem = "the package of " + path + " is damaged: reading stopped at " + reader.StopReason();
    return extent;
  }
  extent.start = reader.Position();
  return extent;
}

int ExtractPackageBlocks(const std::string& path, const PackageLayout& layout, const std::string& dir) {
  auto in = InputFile::Open(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  if (!FolderExists(dir) && !CreateFolder(dir)) throw std::runtime_error("cannot create folder " + dir);
  std::vector<uint8_t> buffer(kCopyBufferSize);
  int written = 0;
  for (const LayoutBlock& b : layout.blocks) {
    // Unsafe types are passed over, and so is any block of no size.
    if (!b.safe || b.size <= 0) continue;
    const std::string target = dir + "/" + b.file;
    switch (CopyBlock(*in, b.offset, b.size, target, buffer)) {
      case CopyResult::Done:
        ++written;
        break;
      case CopyResult::ReadFailed:
        // Files written before a failure stay in `dir`.
        throw std::runtime_error("cannot read " + b.name + " of " + path);
      case CopyResult::WriteFailed:
        throw std::runtime_error("cannot write " + target);
    }
  }
  return written;
}

}  // namespace ls
