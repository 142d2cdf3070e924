/*
 * Reads the package appended to the end of a player program. The last four bytes hold a marker and
 * the four before them hold the settings length. The settings text lies before those, and before
 * it, the media blocks run backward toward the start of the file in the order PlanBlocks lists
 * them. PackageReader keeps a position that only moves toward the start: each Back, Skip or read
 * steps it down by one block, and the first error stops the reader for good with a reason.
 * ExtractShowPackage writes every block into a fresh working folder, while the preview and dialog
 * readers load only the front blocks into memory.
 */
#include "package/Package.h"

#include <algorithm>
#include <cstdio>

#include "package/BlockCopy.h"
#include "platform/files/Encoding.h"
#include "platform/files/Files.h"

namespace ls {

namespace {

// The bytes are taken least significant first: 01 02 00 00 gives 0x0201, which is 513.
uint32_t LittleEndian32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void Report(const std::string& line) { std::fprintf(stderr, "lanternslide: %s\n", line.c_str()); }

}  // namespace

// Block types from the package become file suffixes, so a type that is too long, holds "..", a
// slash or a backslash, or carries control bytes is refused; an empty type passes.
bool IsSafeBlockType(const std::string& type) {
  if (type.size() > kMaxTypeLength) return false;
  if (type.find("..") != std::string::npos) return false;
  for (unsigned char c : type)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
  return true;
}

// Lists the blocks in the order they lie going from the settings text toward the start of the
// file; every reader walks this list in step with PackageReader. Sizes and types are taken as the
// settings give them and are not checked here.
std::vector<PlannedBlock> PlanBlocks(const IniFile& s, int32_t pictureLimit) {
  std::vector<PlannedBlock> plan;
  auto add = [&](BlockKind kind, int index, int32_t size, std::string type, std::string name) {
    plan.push_back(PlannedBlock{kind, index, size, std::move(type), std::move(name)});
  };
  add(BlockKind::Preview, 0, s.ReadInteger("CustomizePreviewDlg", "PreviewImageDiskSize", 0),
      s.ReadString("CustomizePreviewDlg", "PreviewImageType", ""), "preview image");
  add(BlockKind::Banner, 0, s.ReadInteger("CustomizeSettingDlg", "BannerFileDiskSize", 0),
      s.ReadString("CustomizeSettingDlg", "BannerFileType", ""), "banner image");
  add(BlockKind::Readme, 0, s.ReadInteger("CustomizeSettingDlg", "TxtFileDiskSize", 0), ".txt",
      "readme text");
  const int32_t tracks = ReadMusicCount(s);
  for (int n = 1; n <= tracks; ++n) {
    const std::string k = "Music" + std::to_string(n);
    add(BlockKind::Music, n, s.ReadInteger("Musics", k + "Size", 0), s.ReadString("Musics", k + "Type", ""),
        "music " + std::to_string(n));
  }
  // A background block exists only when BackgroundMod is 2; the default of 1 leaves it out of the
  // plan.
  if (s.ReadInteger("Background", "BackgroundMod", 1) == 2)
    add(BlockKind::Background, 0, s.ReadInteger("Background", "BackgroundImageDiskSize", 0),
        s.ReadString("Background", "BackgroundImageType", ""), "background image");
  add(BlockKind::Splash, 0, s.ReadInteger("Splash", "SplashDiskSize", 0),
      s.ReadString("Splash", "SplashScreenImageType", ""), "splash image");
  // A huge or negative ImageCount plans at most pictureLimit pictures and at least none, and a
  // negative limit counts as 0; for example, ImageCount -3 gives 0 pictures.
  const int32_t pictures =
      std::clamp(s.ReadInteger("Picture", "ImageCount", 0), 0, std::max(pictureLimit, 0));
  for (int i = 0; i < pictures; ++i) {
    const std::string index = std::to_string(i);
    add(BlockKind::Picture, i, s.ReadInteger("Pictures", "File" + index + "DiskSize", 0),
        s.ReadString("Pictures", "File" + index + "Type", ""), "picture " + index);
    // Each picture is followed by its sound block, which is planned even when its size is 0.
    add(BlockKind::PictureSound, i, s.ReadInteger("Pictures", "FileSound" + index + "DiskSize", 0),
        s.ReadString("Pictures", "FileSound" + index + "Type", ""), "sound of picture " + index);
  }
  return plan;
}

// ---------------------------------------------------------------------------
// PackageReader

PackageReader::PackageReader(const std::string& path, size_t bufferSize)
    : file_(InputFile::Open(path)), buffer_(std::max<size_t>(bufferSize, 1)) {
  position_ = file_ ? file_->Size() : 0;
  // A failed open leaves the reader stopped, so every later block call fails at once and
  // ReadMarker returns 0.
  if (!file_) Stop("cannot open " + path);
}

PackageReader::~PackageReader() = default;

bool PackageReader::IsOpen() const { return file_ != nullptr; }

int64_t PackageReader::FileSize() const { return file_ ? file_->Size() : 0; }

void PackageReader::Stop(const std::string& reason) {
  // Only the first reason is kept; later failures do not overwrite it.
  if (stopped_) return;
  stopped_ = true;
  stopReason_ = reason;
}

uint32_t PackageReader::ReadMarker() {
  uint8_t bytes[4];
  // A result of 0 means no marker: a file shorter than 8 bytes cannot hold both the marker and the
  // settings length.
  if (!file_ || file_->Size() < 8 || !file_->ReadAt(file_->Size() - 4, bytes, 4)) return 0;
  return LittleEndian32(bytes);
}

std::optional<std::string> PackageReader::ReadSettingsBlock() {
  if (stopped_) return std::nullopt;
  uint8_t bytes[4];
  const int64_t size = file_->Size();
  if (size < 8 || !file_->ReadAt(size - 8, bytes, 4)) {
    Stop("settings block: the file is too short for a package");
    return std::nullopt;
  }
  const int64_t length = LittleEndian32(bytes);
  // The text must fit in the bytes before the last eight; in a 100-byte file, the largest allowed
  // length is 92.
  if (length > size - 8) {
    Stop("settings block: length " + std::to_string(length) + " reaches before the start of the file");
    return std::nullopt;
  }
  if (length > kMaxMemoryBlock) {
    Stop("settings block: length " + std::to_string(length) + " is beyond any settings file");
    return std::nullopt;
  }
  // From here on, the position marks the start of the settings text, so the first Back lands on
  // the block just before it.
  position_ = size - 8 - length;
  std::string text(static_cast<size_t>(length), '\0');
  if (length > 0 && !file_->ReadAt(position_, text.data(), text.size())) {
    Stop("settings block: read error");
    return std::nullopt;
  }
  return text;
}

bool PackageReader::Back(int32_t size, const std::string& name) {
  if (stopped_) return false;
  if (size < 0) {
    Stop(name + ": negative size " + std::to_string(size));
    return false;
  }
  // Comparing with the position before subtracting keeps the position from going negative.
  if (size > position_) {
    Stop(name + ": size " + std::to_string(size) + " reaches before the start of the file");
    return false;
  }
  position_ -= size;
  return true;
}

bool PackageReader::Skip(int32_t size, const std::string& name) { return Back(size, name); }

std::optional<std::vector<uint8_t>> PackageReader::ReadToMemory(int32_t size, const std::string& name) {
  if (!Back(size, name)) return std::nullopt;
  // A block over kMaxMemoryBlock has already been stepped over, and the reader is not stopped, so
  // later blocks still line up.
  if (size > kMaxMemoryBlock) {
    Report(name + ": " + std::to_string(size) + " bytes is too large to load; passed over");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !file_->ReadAt(position_, bytes.data(), bytes.size())) {
    Stop(name + ": read error");
    return std::nullopt;
  }
  return bytes;
}

bool PackageReader::ReadToFile(int32_t size, const std::string& path, const std::string& name) {
  // A zero size writes no file and returns false without moving the position.
  if (size == 0 || !Back(size, name)) return false;
  // The copy starts at the block's own start, which is the new position; kNewOnly refuses a path
  // that already names something.
  switch (CopyBlock(*file_, position_, size, path, buffer_, Target::kNewOnly)) {
    case CopyResult::Done:
      return true;
    case CopyResult::ReadFailed:
      Stop(name + ": read error");
      return false;
    // A write failure does not stop the reader: the position is already past the block, so later
    // blocks still read correctly.
    case CopyResult::WriteFailed:
      return false;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Readers

uint32_t ReadPackageMarker(const std::string& programPath) {
  PackageReader reader(programPath);
  return reader.ReadMarker();
}

void PrepareWorkingFolder(const std::string& workingFolder) {
  CreateFolder(workingFolder);
  for (const char* sub : {"\\musics", "\\background", "\\splash", "\\pictures"})
    CreateFolder(workingFolder + sub);
}

ShowPackage ExtractShowPackage(const std::string& programPath,
                               const BackgroundChoice& userShowsBackground) {
  ShowPackage out;
  PackageReader reader(programPath);
  // Without the marker nothing more is read; when the file could not even be opened, the reader's
  // own reason is given.
  if (reader.ReadMarker() != kPackageMarker) {
    out.stoppedOnBadBlock = true;
    out.stopReason = reader.Stopped() ? reader.StopReason() : "the file carries no package";
    return out;
  }
  std::optional<std::string> text = reader.ReadSettingsBlock();
  // With no settings text, the plan still lists its fixed blocks, all of size 0, and the stopped
  // reader passes over them.
  const std::vector<PlannedBlock> plan = PlanBlocks(IniFile::FromText(text.value_or("")));

  // A folder of this player's own, where the settings file and every block
  // have room.
  uint64_t bytesNeeded = text ? text->size() : 0;
  // Negative sizes add nothing to the total.
  for (const PlannedBlock& b : plan) bytesNeeded += static_cast<uint64_t>(std::max(b.size, 0));
  // Sizes of a damaged package may claim more than the file holds; reading
  // stops at such a block, so no more than the file is ever written.
  if (auto in = InputFile::Open(programPath))
    bytesNeeded = std::min(bytesNeeded, static_cast<uint64_t>(in->Size()));
  out.folder = WorkFolder::Create(bytesNeeded);
  const std::string wf = out.folder->Path() + "screensavertempdirectory";
  out.workingFolder = wf;
  PrepareWorkingFolder(wf);
  out.settingsPath = wf + "\\screensaversetup.ini";

  IniFile settings = IniFile::FromText(text.value_or(""), out.settingsPath);
  if (text) {
    auto file = OutputFile::CreateNew(out.settingsPath);
    // Close is tried even after a failed write, and any of the three failures counts as one
    // unwritten block.
    bool ok = file && file->Write(text->data(), text->size());
    if (!file || !file->Close() || !ok) {
      ++out.unwrittenBlocks;
      Report("cannot write " + NativePath(out.settingsPath));
    }
  }

  // Reads one block to `path`, or passes over it when its type is unsafe.
  // Returns the path the block went to, or "" when nothing could go there.
  auto extract = [&](const PlannedBlock& b, const std::string& stem) -> std::string {
    // Skipping still steps over the block so the blocks after it stay aligned; the report is
    // written only when the skip succeeded.
    if (!IsSafeBlockType(b.type)) {
      if (reader.Skip(b.size, b.name)) Report(b.name + ": unsafe type; block passed over");
      return "";
    }
    const std::string path = stem + b.type;
    // A failure that stopped the reader is reported once at the end rather than counted here. A
    // zero-size block writes no file, but its path is still returned.
    if (b.size != 0 && !reader.ReadToFile(b.size, path, b.name) && !reader.Stopped()) {
      ++out.unwrittenBlocks;
      Report(b.name + ": cannot write " + NativePath(path));
    }
    return path;
  };

  bool askedBackground = false;
  bool showBackground = true;
  auto askBackground = [&] {
    // The callback is asked at most once; without one, the background is shown.
    if (!askedBackground) showBackground = userShowsBackground ? userShowsBackground(settings) : true;
    askedBackground = true;
  };
  for (const PlannedBlock& b : plan) {
    switch (b.kind) {
      case BlockKind::Preview:
      case BlockKind::Banner:
        // The preview and banner serve the dialogs; here they are only stepped over.
        reader.Skip(b.size, b.name);
        break;
      case BlockKind::Readme:
        reader.Skip(b.size, b.name);
        // The preferences are chosen here, before the background is reached.
        askBackground();
        break;
      case BlockKind::Music: {
        std::string path = extract(b, wf + "/musics/Music" + std::to_string(b.index));
        // The track keeps its place in the list even when its block is absent.
        out.media.musicFiles.push_back(path.empty() ? wf + "/musics/Music" + std::to_string(b.index)
                                                    : path);
        break;
      }
      case BlockKind::Background:
        if (b.size == 0) break;
        // The choice made at the readme block, which the plan always puts first, decides whether
        // the image is written or passed over.
        if (showBackground)
          out.media.backgroundImage = extract(b, wf + "/background/background");
        else
          reader.Skip(b.size, b.name);
        break;
      case BlockKind::Splash:
        if (b.size != 0) out.media.splashImage = extract(b, wf + "/splash/splash");
        break;
      case BlockKind::Picture: {
        std::string path = extract(b, wf + "/pictures/Picture" + std::to_string(b.index));
        // The sound is left empty here and filled in by the PictureSound block that follows.
        out.media.pictures.push_back({path.empty() ? wf + "/pictures/Picture" + std::to_string(b.index)
                                                   : path,
                                      ""});
        break;
      }
      case BlockKind::PictureSound:
        // back() is the picture just pushed, because PlanBlocks puts each sound right after its
        // picture.
        if (b.size != 0)
          out.media.pictures.back().sound =
              extract(b, wf + "/pictures/PictureSound" + std::to_string(b.index));
        break;
    }
  }
  // Blocks after the stop were never read; the caller learns this from stoppedOnBadBlock.
  if (reader.Stopped()) {
    out.stoppedOnBadBlock = true;
    out.stopReason = reader.StopReason();
    Report("package reading stopped at " + out.stopReason);
  }
  return out;
}

namespace {

// Opens the package of a file and reads its settings block; nullopt (with a
// line on standard error when the package is damaged) when there is none.
std::optional<IniFile> OpenPackageSettings(PackageReader& reader) {
  if (!reader.IsOpen() || reader.ReadMarker() != kPackageMarker) return std::nullopt;
  std::optional<std::string> text = reader.ReadSettingsBlock();
  // A missing marker returns quietly, while a damaged settings block is reported.
  if (!text) {
    Report("package reading stopped at " + reader.StopReason());
    return std::nullopt;
  }
  return IniFile::FromText(*text);
}

void ReportStop(const PackageReader& reader) {
  if (reader.Stopped()) Report("package reading stopped at " + reader.StopReason());
}

}  // namespace

std::optional<PreviewPackage> ReadPreviewPackage(const std::string& programPath) {
  PackageReader reader(programPath);
  std::optional<IniFile> settings = OpenPackageSettings(reader);
  if (!settings) return std::nullopt;
  PreviewPackage out{std::move(*settings), {}, std::nullopt};
  out.preview = ReadPreviewSettings(out.settings);
  // The preview is the first block before the settings text, so it is read directly with nothing
  // skipped.
  if (out.preview.PreviewImageDiskSize != 0)
    out.previewImage = reader.ReadToMemory(out.preview.PreviewImageDiskSize, "preview image");
  ReportStop(reader);
  return out;
}

std::optional<DialogPackage> ReadDialogPackage(const std::string& programPath) {
  PackageReader reader(programPath);
  std::optional<IniFile> settings = OpenPackageSettings(reader);
  if (!settings) return std::nullopt;
  DialogPackage out{std::move(*settings), {}, std::nullopt, std::nullopt};
  out.dialog = ReadSettingDialogSettings(out.settings);
  // The preview block comes first and is stepped over to reach the banner; the readme follows the
  // banner in plan order.
  reader.Skip(ReadPreviewSettings(out.settings).PreviewImageDiskSize, "preview image");
  if (out.dialog.BannerFileDiskSize != 0)
    out.bannerImage = reader.ReadToMemory(out.dialog.BannerFileDiskSize, "banner image");
  if (out.dialog.TxtFileDiskSize != 0) {
    // A failed or oversized read leaves readme unset; otherwise the bytes become display text.
    if (auto bytes = reader.ReadToMemory(out.dialog.TxtFileDiskSize, "readme text"))
      out.readme = ToDisplayText(std::string(bytes->begin(), bytes->end()));
  }
  ReportStop(reader);
  return out;
}

}  // namespace ls
