/*
 * Builds a screensaver file from a project. The project's settings text is parsed. Each medium is
 * listed in the same order that readers plan blocks. Each medium's path key is replaced by size
 * and type keys, and pictures are prepared on the way. Output then writes the player, the blocks
 * from last to first, and the trailer to a temporary file, and renames it into place at the end.
 * RepackScreensaver uses the same Output to put an existing package behind a different player.
 */
#include "package/PackageWriter.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <memory>
#include <vector>

#include "package/IniFile.h"
#include "package/PackPictures.h"
#include "package/Package.h"
#include "package/PackageLayout.h"
#include "package/Settings.h"
#include "platform/files/Files.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/Text.h"
#include "platform/media/MediaPlayers.h"

namespace ls {

namespace {

// One medium of the project: where its path is and where its size and type go.
struct Medium {
  std::string section;
  std::string pathKey;
  std::string sizeKey;
  std::string typeKey;  // empty: the block has no type key (the readme)
  bool wanted = true;   // false: the medium is not packed (background not in use)
  bool picture = false;
  PictureRole role = PictureRole::kSlide;
};

// "/a/b.ini" gives "/a", "/b.ini" gives "/" (a slash at 0 is kept), and "b.ini" gives ".".
std::string FolderOf(const std::string& path) {
  const std::string native = NativePath(path);
  const size_t slash = native.find_last_of('/');
  return slash == std::string::npos ? "." : native.substr(0, slash == 0 ? 1 : slash);
}

// The result keeps its dot. "a.tar.gz" gives ".gz", while "d.x/file" gives "" because the only dot
// is before the last slash.
std::string ExtensionOf(const std::string& path) {
  const std::string native = NativePath(path);
  const size_t slash = native.find_last_of('/');
  const size_t dot = native.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return native.substr(dot);
}

}  // namespace

std::string NewPackageId() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char text[32] = "";
  // If gmtime fails, the text stays empty and so does the returned Id. The formatted time has 19
  // characters, which fits the buffer.
  if (const std::tm* tm = std::gmtime(&now)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", tm);
  return text;
}

namespace {

// Captions are drawn on one line; wider than a full-HD screen, they lose
// their ends.
constexpr int kWidestCaption = 1920;
// The settings dialog's banner box.
constexpr int kBannerWidth = 413;
constexpr int kBannerHeight = 61;

// Writes the lowest byte first: 0x0102 becomes 02 01 00 00.
void PutLittleEndian32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The output is written under a temporary name and renamed at the end, so a
// failed pack never leaves a half-built screensaver under the real name.
class Output {
 public:
  // Every write goes to path + ".part". The real name appears only through the rename in Finish.
  explicit Output(const std::string& path) : path_(path), temp_(path + ".part") {
    file_ = OutputFile::Create(temp_);
    if (!file_) throw PackError("cannot create " + temp_);
  }
  ~Output() {
    // file_ is still held only when Finish was not reached, such as after an exception. The
    // partial temporary file is then removed.
    if (file_) {
      file_->Close();
      DeleteFile(temp_);
    }
  }
  void Write(const void* data, size_t n) {
    if (!file_->Write(data, n)) throw PackError("cannot write " + temp_);
  }
  // Appends the bytes [from, from + size) of the file `source`.
  void Append(const std::string& source, int64_t size, std::vector<uint8_t>& buffer, int64_t from = 0) {
    auto in = InputFile::Open(source);
    if (!in) throw PackError("cannot read " + source);
    // Copies in buffer-sized pieces. With a 1 MiB buffer, 2.5 MiB goes out as 1, 1 and 0.5 MiB.
    for (int64_t offset = from; offset < from + size;) {
      const size_t n = static_cast<size_t>(
          std::min<int64_t>(from + size - offset, static_cast<int64_t>(buffer.size())));
      if (!in->ReadAt(offset, buffer.data(), n)) throw PackError("cannot read " + source);
      Write(buffer.data(), n);
      offset += static_cast<int64_t>(n);
    }
  }
  void Finish() {
    const bool ok = file_->Close();
    // file_ is released before the rename, so the destructor never deletes a finished file.
    file_.reset();
    if (!ok || !RenameFile(temp_, path_)) {
      DeleteFile(temp_);
      throw PackError("cannot write " + path_);
    }
    MakeExecutable(path_);
  }

 private:
  std::string path_;
  std::string temp_;
  std::unique_ptr<OutputFile> file_;
};

}  // namespace

namespace {

// A file made to be read as a settings file: text with at least one
// [section] line. Anything else (a picture, a program) would read as an
// empty project and make an empty screensaver.
std::string SettingsFileProblem(const std::vector<uint8_t>& bytes) {
  // A zero byte never occurs in settings text, so any zero marks the file as binary.
  if (std::find(bytes.begin(), bytes.end(), uint8_t{0}) != bytes.end()) return "it holds binary data";
  size_t line = 0;
  while (line < bytes.size()) {
    size_t at = line;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
    // A UTF-8 byte order mark may open the file.
    if (line == 0 && bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) at = 3;
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    // A line counts when its first non-blank byte is '[' and a ']' follows on the same line. "
    // [Picture]" counts, and "x=[1]" does not.
    if (at < end && bytes[at] == '[' && std::find(bytes.begin() + at, bytes.begin() + end, ']') != bytes.begin() + end)
      return "";
    // Steps over the '\n' to the next line.
    line = end + 1;
  }
  return "it has no [section] line";
}

// The warnings about a picture entry that will not show as its author may
// expect: a caption cut off at the screen's edges, a sound that outlasts its
// scene.
void CheckPictureEntry(const IniFile& settings, int index, const std::string& soundPath,
                       std::vector<std::string>& notes) {
  const PictureEntry entry = ReadPictureEntry(settings, index);
  const std::string which = "picture " + std::to_string(index);
  if (entry.ShowCaption && !entry.Caption.empty()) {
    FontSpec font;
    font.name = entry.CaptionFontName;
    font.sizePt = entry.CaptionFontSize;
    font.bold = entry.CaptionBold;
    font.italic = entry.CaptionItalic;
    // Width is measured in the caption's own font, size and style.
    const int width = TextWidth(font, entry.Caption);
    if (width > kWidestCaption) {
      notes.push_back("warning: " + which + ": its caption is " + std::to_string(width) +
                      " pixels wide at " + std::to_string(entry.CaptionFontSize) +
                      " pt, wider than a " + std::to_string(kWidestCaption) +
                      "-pixel screen; captions are never wrapped, so its ends will be cut off");
    }
  }
  if (!soundPath.empty()) {
    const std::optional<uint32_t> ms = HeadlessPlayingTimeMs(soundPath);
    // A negative scene duration counts as 0 s.
    const int64_t sceneMs = int64_t{std::max(entry.SceneDuration, 0)} * 1000;
    // Without a playing time, no warning is given. A 12,400 ms sound in a 10 s scene exceeds
    // 10,000 ms and is reported as (12400 + 500) / 1000 = 12 s.
    if (ms && *ms > sceneMs) {
      notes.push_back("warning: " + which + ": its sound plays " + std::to_string((*ms + 500) / 1000) +
                      " s, longer than its scene of " + std::to_string(entry.SceneDuration) + " s");
    }
  }
}

void CheckBanner(const std::vector<uint8_t>& bytes, const std::string& type,
                 std::vector<std::string>& notes) {
  // A banner that cannot be decoded gets no size warning.
  const std::optional<Bitmap> banner = LoadPictureMemory(bytes, type);
  if (banner && (banner->Width() != kBannerWidth || banner->Height() != kBannerHeight)) {
    notes.push_back("warning: the banner is " + std::to_string(banner->Width()) + "x" +
                    std::to_string(banner->Height()) + "; the settings dialog stretches it to " +
                    std::to_string(kBannerWidth) + "x" + std::to_string(kBannerHeight));
  }
}

}  // namespace

PackSummary PackScreensaver(const std::string& projectPath, const std::string& playerPath,
                            const std::string& outPath, const PackOptions& options) {
  // A missing file is turned away before any read is tried.
  const std::optional<std::vector<uint8_t>> bytes =
      FileExists(projectPath) ? ReadWholeFile(projectPath) : std::nullopt;
  if (!bytes) throw PackError("cannot read project file " + projectPath);
  const std::string problem = SettingsFileProblem(*bytes);
  if (!problem.empty()) throw PackError(projectPath + " is not a settings file: " + problem);
  // Relative media paths are taken from the project file's folder.
  return PackProjectText(std::string(bytes->begin(), bytes->end()), FolderOf(projectPath),
                         playerPath, outPath, options);
}

PackSummary PackProjectText(const std::string& projectText, const std::string& projectFolder,
                            const std::string& playerPath, const std::string& outPath,
                            const PackOptions& options) {
  IniFile settings = IniFile::FromText(projectText);
  auto resolve = [&](const std::string& path) {
    const std::string native = NativePath(path);
    // Empty and absolute paths stay as they are. "music/a.ogg" with folder "/p" gives
    // "/p/music/a.ogg".
    return native.empty() || native.front() == '/' ? native : projectFolder + "/" + native;
  };
  PictureRules rules;
  rules.background = PixelFromColorRef(static_cast<uint32_t>(settings.ReadInteger("Background", "BackgroundColor", 0)));
  rules.maxWidth = options.maxWidth;
  rules.maxHeight = options.maxHeight;
  PackSummary summary;

  // The media in reading order (the package is read from its end), which is
  // also the order of PlanBlocks.
  std::vector<Medium> media;
  // This order must match PlanBlocks, because readers find each block by summing the sizes listed
  // before it.
  media.push_back({"CustomizePreviewDlg", "PreviewImage", "PreviewImageDiskSize", "PreviewImageType",
                   true, true, PictureRole::kSlide});
  media.push_back({"CustomizeSettingDlg", "BannerFile", "BannerFileDiskSize", "BannerFileType",
                   true, true, PictureRole::kGeneral});
  media.push_back({"CustomizeSettingDlg", "TxtFile", "TxtFileDiskSize", ""});
  const int32_t tracks = ReadMusicCount(settings);
  for (int n = 1; n <= tracks; ++n) {
    const std::string k = "Music" + std::to_string(n);
    media.push_back({"Musics", k, k + "Size", k + "Type"});
  }
  // Readers look for a background block only with BackgroundMod = 2.
  media.push_back({"Background", "BackgroundImage", "BackgroundImageDiskSize", "BackgroundImageType",
                   settings.ReadInteger("Background", "BackgroundMod", 1) == 2, true,
                   PictureRole::kGeneral});
  media.push_back({"Splash", "SplashScreenImage", "SplashDiskSize", "SplashScreenImageType", true, true,
                   PictureRole::kGeneral});
  // A negative ImageCount packs no pictures.
  const int32_t pictures = std::max(settings.ReadInteger("Picture", "ImageCount", 0), 0);
  for (int i = 0; i < pictures; ++i) {
    const std::string k = std::to_string(i);
    // Only pictures a show will read are checked for captions and sounds, but every picture is
    // packed.
    if (i < kMaxPictures) {
      CheckPictureEntry(settings, i, resolve(settings.ReadString("Pictures", "File" + k + "Sound", "")),
                        summary.notes);
    }
    media.push_back({"Pictures", "File" + k, "File" + k + "DiskSize", "File" + k + "Type", true, true,
                     PictureRole::kSlide});
    media.push_back({"Pictures", "File" + k + "Sound", "FileSound" + k + "DiskSize", "FileSound" + k + "Type"});
  }

  struct Block {
    std::string source;          // the file, when its own bytes are packed
    std::vector<uint8_t> bytes;  // else the bytes
    int64_t size;
  };
  std::vector<Block> blocks;  // reading order
  for (const Medium& m : media) {
    const std::string path = resolve(settings.ReadString(m.section, m.pathKey, ""));
    // Path, size and type keys are removed for every medium, so the package never carries the
    // author's paths. Media that are skipped leave no size or type behind.
    settings.DeleteKey(m.section, m.pathKey);
    settings.DeleteKey(m.section, m.sizeKey);
    if (!m.typeKey.empty()) settings.DeleteKey(m.section, m.typeKey);
    if (path.empty() || !m.wanted) continue;
    auto in = InputFile::Open(path);
    if (!in) throw PackError("cannot read " + path);
    int64_t size = in->Size();
    // Block sizes are signed 32-bit in the package.
    if (size > INT32_MAX) throw PackError(path + " is larger than a package block can be (2 GiB)");
    if (size == 0) continue;  // an empty medium is an absent block
    std::string type = ExtensionOf(path);
    Block block{path, {}, size};
    if (m.picture) {
      std::optional<std::vector<uint8_t>> data = ReadWholeFile(path);
      if (!data) throw PackError("cannot read " + path);
      // PreparePicture may change both the bytes and the type. A rewritten picture is then packed
      // from memory, and its size is the new byte count.
      PackedPicture packed = PreparePicture(path, *data, m.role, rules);
      type = packed.type;
      for (std::string& note : packed.notes) summary.notes.push_back(std::move(note));
      if (packed.rewritten) {
        block = {"", std::move(packed.bytes), 0};
        block.size = static_cast<int64_t>(block.bytes.size());
      }
      // The banner is checked on the bytes that will actually be packed.
      if (m.pathKey == "BannerFile") CheckBanner(packed.rewritten ? block.bytes : *data, type, summary.notes);
    }
    // The readme has no type key, so its extension is never checked.
    if (!m.typeKey.empty() && !IsSafeBlockType(type))
      throw PackError("the extension of " + path + " cannot name an extracted file");
    settings.SetString(m.section, m.sizeKey, std::to_string(block.size));
    if (!m.typeKey.empty()) settings.SetString(m.section, m.typeKey, type);
    blocks.push_back(std::move(block));
  }
  // Each build gets its identity, which ties the user's settings to it.
  if (settings.ReadString("Identify", "Id", "").empty()) settings.SetString("Identify", "Id", NewPackageId());
  // Taken after every size and type key is set, so the trailer describes exactly the blocks
  // written.
  const std::string text = settings.Text();

  auto player = InputFile::Open(playerPath);
  if (!player) throw PackError("cannot read player " + playerPath);
  std::vector<uint8_t> buffer(kCopyBufferSize);
  Output out(outPath);
  out.Append(playerPath, player->Size(), buffer);
  // Blocks go out from last to first. The package is read backwards, so the first block in reading
  // order (the preview) ends up nearest the settings.
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    if (it->source.empty()) out.Write(it->bytes.data(), it->bytes.size());
    else out.Append(it->source, it->size, buffer);
    summary.packageBytes += it->size;
    ++summary.blocks;
  }
  // The trailer is the settings text, its length, then the marker. A reader finds the marker at
  // end - 4 and the length at end - 8. A 900-byte text makes a 908-byte trailer.
  std::string trailer = text;
  PutLittleEndian32(trailer, static_cast<uint32_t>(text.size()));
  PutLittleEndian32(trailer, kPackageMarker);
  out.Write(trailer.data(), trailer.size());
  summary.packageBytes += static_cast<int64_t>(trailer.size());
  out.Finish();
  return summary;
}

int64_t RepackScreensaver(const std::string& screensaverPath, const std::string& playerPath,
                          const std::string& outPath) {
  // The package must be whole before any output is created, so a damaged source leaves no
  // temporary file.
  const PackageExtent extent = FindPackageExtent(screensaverPath);
  if (!extent.problem.empty()) throw PackError(extent.problem);
  auto player = InputFile::Open(playerPath);
  if (!player) throw PackError("cannot read player " + playerPath);
  std::vector<uint8_t> buffer(kCopyBufferSize);
  Output out(outPath);
  out.Append(playerPath, player->Size(), buffer);
  // Copies the bytes [start, end) of the old file, leaving out whatever program stood in front of
  // the package.
  out.Append(screensaverPath, extent.end - extent.start, buffer, extent.start);
  out.Finish();
  return extent.end - extent.start;
}

}  // namespace ls
