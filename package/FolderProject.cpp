// A screensaver from a folder of media: the project that pack would need,
// written for the author.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "package/IniFile.h"
#include "package/PackageWriter.h"
#include "package/Settings.h"
#include "platform/files/Files.h"
#include "platform/graphics/Picture.h"

namespace ls {

namespace {

namespace fs = std::filesystem;

// Pictures the player reads or pack converts.
bool IsPictureName(const std::string& name) {
  static const char* const kExtensions[] = {".jpg", ".jpeg", ".jpe", ".gif", ".bmp", ".dib", ".png",
                                            ".webp", ".tif", ".tiff", ".ico"};
  const std::string ext = PathExtension(name);
  return std::find_if(std::begin(kExtensions), std::end(kExtensions),
                      [&](const char* e) { return ext == e; }) != std::end(kExtensions);
}

// Tracks the player's music backend plays.
bool IsAudioName(const std::string& name) {
  static const char* const kExtensions[] = {".ogg", ".mp3", ".flac", ".opus", ".wav", ".mid", ".midi"};
  const std::string ext = PathExtension(name);
  return std::find_if(std::begin(kExtensions), std::end(kExtensions),
                      [&](const char* e) { return ext == e; }) != std::end(kExtensions);
}

// The first line of a caption file, without surrounding spaces; empty when
// there is none.
std::string CaptionFrom(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return "";
  std::string text(bytes->begin(), bytes->end());
  // A leading UTF-8 byte order mark is dropped so that it does not end up in the caption.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  // Only the text before the first line break is kept; with no break, find returns npos and substr
  // keeps the whole text.
  text = text.substr(0, text.find_first_of("\r\n"));
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  // For "  Sunset \t", first is 2 and the last non-blank is at 7, so the length is 7 + 1 - 2 = 6,
  // giving "Sunset".
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

}  // namespace

// Lists the regular files directly inside the folder, sorts them, splits them by extension into
// pictures and tracks, and returns settings text that names each one by absolute path, with notes
// for anything left out. Throws PackError when the folder cannot be read or holds no picture.
FolderProject ProjectFromFolder(const std::string& folder, const std::string& name) {
  std::error_code error;
  // An absolute, normalised root makes every path written into the settings absolute.
  const fs::path root = fs::absolute(fs::path(NativePath(folder)), error).lexically_normal();
  if (error) throw PackError("cannot read folder " + folder);
  std::vector<std::string> names;
  // The loop ends at the first iteration error, which is thrown just after it; subfolders are
  // never entered.
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    // An entry whose type cannot be read is left out rather than ending the listing.
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  if (error) throw PackError("cannot read folder " + folder);
  // Byte by byte: the order does not depend on the locale.
  std::sort(names.begin(), names.end());

  std::vector<std::string> pictures, tracks;
  for (const std::string& n : names) {
    // A name lands in at most one list, and pictures are tested first.
    if (IsPictureName(n)) pictures.push_back(n);
    else if (IsAudioName(n)) tracks.push_back(n);
  }
  if (pictures.empty()) throw PackError("folder " + folder + " holds no picture");

  FolderProject project;
  // With a limit of N, the note names pictures[N-1] of the sorted list as the last picture kept,
  // and everything after it is dropped.
  if (pictures.size() > static_cast<size_t>(kMaxPictures)) {
    project.notes.push_back(std::to_string(pictures.size()) + " pictures in " + folder +
                            ": the first " + std::to_string(kMaxPictures) + " are packed, up to " +
                            pictures[kMaxPictures - 1]);
    pictures.resize(kMaxPictures);
  }
  std::string root_name = root.filename().string();
  // lexically_normal keeps a trailing separator, whose filename is empty; in that case the name
  // comes from the parent path.
  if (root_name.empty()) root_name = root.parent_path().filename().string();
  IniFile settings = IniFile::FromText("");
  settings.SetString("CustomizeSettingDlg", "ScreensaverName", name.empty() ? root_name : name);
  // Each call draws a fresh id, so two projects made from the same folder differ here.
  settings.SetString("Identify", "Id", NewPackageId());
  settings.SetString("Picture", "ImageCount", std::to_string(pictures.size()));
  for (size_t i = 0; i < pictures.size(); ++i) {
    // Picture keys count from File0 while the track keys below count from Music1, the same
    // numbering PlanBlocks reads.
    const std::string k = "File" + std::to_string(i);
    const std::string path = (root / pictures[i]).string();
    settings.SetString("Pictures", k, path);
    settings.SetString("Pictures", k + "Size", "3");              // fitted, proportions kept
    settings.SetString("Pictures", k + "TransitionMode", "-1");   // a style drawn at random
    // The caption comes from a text file named after the picture plus ".txt", e.g. beach.jpg.txt;
    // a missing or blank file adds no caption keys.
    const std::string caption = CaptionFrom(path + ".txt");
    if (!caption.empty()) {
      settings.SetString("Pictures", k + "Caption", caption);
      settings.SetString("Pictures", k + "ShowCaption", "1");
    }
  }
  settings.SetString("Music", "MusicCount", std::to_string(tracks.size()));
  for (size_t n = 0; n < tracks.size(); ++n) {
    settings.SetString("Musics", "Music" + std::to_string(n + 1), (root / tracks[n]).string());
  }
  project.text = settings.Text();
  return project;
}

}  // namespace ls
