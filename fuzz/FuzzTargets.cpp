/*
 * Each target feeds raw bytes to one reader and calls Check, which aborts on any broken rule so
 * that the fuzzer records the input as a crash. Scratch makes a folder for this process on first
 * use and points TMPDIR and XDG_CONFIG_HOME into it, so extraction and settings files land there.
 * FuzzPackage then checks what that folder holds. FuzzExif reuses FuzzPicture, and RunTarget picks
 * a target by its regression folder name.
 */
#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/IniFile.h"
#include "package/Package.h"
#include "package/Settings.h"
#include "platform/files/Files.h"
#include "platform/graphics/Orientation.h"
#include "platform/graphics/Picture.h"
#include "platform/media/NativeMedia.h"
#include "shell/CommandLine.h"

namespace ls::fuzz {
namespace fs = std::filesystem;

namespace {

// A temporary folder of this process alone, made the program's temporary
// folder so that extraction lands inside it.
const fs::path& Scratch() {
  // The lambda runs once, on the first call, so the environment is changed only once for the whole
  // process.
  static const fs::path dir = [] {
    // This call runs before the setenv below, so the folder lies under the temporary folder the
    // process started with, not under its own tmp.
    fs::path d = fs::temp_directory_path() / ("lanternslide-fuzz-" + std::to_string(getpid()));
    // Clears what an earlier process with the same pid may have left behind.
    fs::remove_all(d);
    fs::create_directories(d / "tmp");
    fs::create_directories(d / "config");
    setenv("TMPDIR", (d / "tmp").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
    // The error_code form keeps remove_all from throwing at exit. Scratch here returns the already
    // built static path.
    std::atexit([] { std::error_code ec; fs::remove_all(Scratch(), ec); });
    return d;
  }();
  return dir;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace

void FuzzPackage(const uint8_t* data, size_t size) {
  const fs::path tmp = Scratch() / "tmp";
  const fs::path program = Scratch() / "Saver.scr";
  {
    std::ofstream out(program, std::ios::binary | std::ios::trunc);
    // The stream is closed at the end of the block, so all bytes are on disk before the readers
    // open the file.
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string path = program.string();
  // Only input carrying the package marker goes through extraction; the preview and dialog readers
  // below run on every input.
  if (ReadPackageMarker(path) == kPackageMarker) {
    ShowPackage extracted = ExtractShowPackage(path, [](const IniFile&) { return true; });
    IniFile settings(extracted.settingsPath);
    (void)ReadShowSettings(settings, extracted.media);
    // Everything the show wrote lies in the player's own folder: its lock
    // and the working folder.
    Check(extracted.folder != nullptr, "a package read without a folder of its own");
    // The working folder's parent is the player's own folder; tmp may hold only that folder.
    const fs::path own = fs::path(extracted.folder->Path()).parent_path();
    for (const auto& entry : fs::directory_iterator(tmp))
      Check(entry.path() == own, "file outside the player's folder");
    for (const auto& entry : fs::directory_iterator(own)) {
      const std::string name = entry.path().filename().string();
      // The player's folder may hold just its lock and the working folder.
      Check(name == ".lock" || name == "screensavertempdirectory", "file outside the working folder");
    }
    // This must come before the final scan of tmp, which fails on anything the extraction left
    // there.
    extracted.folder.reset();  // the show's end deletes it
  }
  (void)ReadPreviewPackage(path);
  (void)ReadDialogPackage(path);
  // Every entry still in tmp aborts. This covers the preview and dialog readers as well as the
  // extraction.
  for (const auto& entry : fs::directory_iterator(tmp))
    Check(false, ("left behind: " + entry.path().string()).c_str());
}

void FuzzProfile(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  IniFile ini = IniFile::FromText(text);
  MediaPaths media = ReadDirectRunMediaPaths(ini);
  ShowSettings show = ReadShowSettings(ini, media);
  // The image count must stay in 0..kMaxPictures and match the picture table's size.
  Check(show.ImageCount >= 0 && show.ImageCount <= kMaxPictures, "image count out of range");
  Check(static_cast<int>(show.Pictures.size()) == show.ImageCount, "picture table size");
  (void)DirectRunPreferences(ini);
  (void)ReadSettingDialogSettings(ini);
  (void)ReadPreviewSettings(ini);
  (void)ReadPackageId(ini);
  // The user settings rule against a user file made of the same text.
  const fs::path user = Scratch() / "user.ini";
  {
    std::ofstream out(user, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  (void)ChoosePreferences(ini, user.string());
}

void FuzzPicture(const uint8_t* data, size_t size, const std::string& extension) {
  PictureError error = PictureError::kNone;
  PictureLoadOptions fit;
  fit.fitWidth = 64;
  fit.fitHeight = 48;
  // Each input is loaded twice: at its own size and fitted to 64 x 48.
  for (const PictureLoadOptions& options : {PictureLoadOptions{}, fit}) {
    auto picture = LoadPictureMemory({data, size}, extension, &error, options);
    if (picture) {
      Check(error == PictureError::kNone, "picture with an error");
      // The product is taken in 64 bits so that large dimensions cannot overflow before the
      // comparison.
      Check(static_cast<int64_t>(picture->Width()) * picture->Height() <= kMaxPicturePixels,
            "picture above the pixel limit");
    } else {
      Check(error != PictureError::kNone, "failure without an error");
    }
  }
}

void FuzzExif(const uint8_t* data, size_t size) {
  const std::optional<int> orientation = JpegExifOrientation({data, size});
  Check(!orientation || (*orientation >= 1 && *orientation <= 8), "orientation outside 1..8");
  // The whole road of a camera's picture: read, decoded, turned upright.
  FuzzPicture(data, size, ".jpg");
}

void FuzzWindowsMediaAudio(const uint8_t* data, size_t size) {
  // There is no check here: only a crash or a sanitizer report counts.
  NativeDecodesWindowsMediaAudio({data, size});
}

void FuzzCommandLine(const uint8_t* data, size_t size) {
  // Starts with one empty argument, and each NUL byte opens a new one. For example, "/p", NUL,
  // "1234" gives {"/p", "1234"}, and a trailing NUL gives an empty last argument.
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(static_cast<char>(data[i]));
  }
  // Empty input yields no arguments at all, rather than one empty argument.
  if (size == 0) args.clear();
  const TCommandLine line = ParseCommandLine(args);
  Check(line.RunMode == TRunMode::Show || line.RunMode == TRunMode::Configure ||
            line.RunMode == TRunMode::Preview,
        "run mode out of range");
  // Only a preview run may carry a parent.
  if (line.RunMode != TRunMode::Preview) Check(line.PreviewParent == 0, "parent outside preview");
}

// Unknown names run nothing and return false.
bool RunTarget(const std::string& name, const uint8_t* data, size_t size) {
  if (name == "package") FuzzPackage(data, size);
  else if (name == "profile") FuzzProfile(data, size);
  else if (name == "picture_jpg") FuzzPicture(data, size, ".jpg");
  else if (name == "exif") FuzzExif(data, size);
  else if (name == "picture_gif") FuzzPicture(data, size, ".gif");
  else if (name == "picture_bmp") FuzzPicture(data, size, ".bmp");
  else if (name == "picture_ico") FuzzPicture(data, size, ".ico");
  else if (name == "cmdline") FuzzCommandLine(data, size);
  else if (name == "wma") FuzzWindowsMediaAudio(data, size);
  else return false;
  return true;
}

}  // namespace ls::fuzz
