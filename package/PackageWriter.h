#pragma once
// Building a screensaver: a project file in the direct-run form (every medium
// named by its path) plus [CustomizePreviewDlg] PreviewImage and
// [CustomizeSettingDlg] BannerFile and TxtFile becomes a package appended to
// a copy of the player.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ls {

// A project that cannot be packed, or an output that cannot be written.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PackSummary {
  int blocks = 0;            // media blocks written (absent ones not counted)
  int64_t packageBytes = 0;  // bytes appended to the player
  // One line for each picture changed on the way in (converted, turned
  // upright, scaled, stored under the type of its content), and warnings
  // ("warning: ...") about what will not show as the author may expect.
  std::vector<std::string> notes;
};

struct PackOptions {
  // Both above 0: pictures larger than this box are scaled down to fit it.
  int maxWidth = 0;
  int maxHeight = 0;
};

// A new build's [Identify] Id: the time of the build, UTC.
std::string NewPackageId();

// A project made from a folder of media: its settings text (media named by
// full path) and lines saying what was left out.
struct FolderProject {
  std::string text;
  std::vector<std::string> notes;
};

// Every picture of `folder` (sorted by name byte by byte, sub-folders not
// followed; at most 99) becomes a picture entry, fitted to the screen, with
// a random transition, and captioned by a file of its name plus ".txt";
// every audio file (ogg, mp3, flac, opus, wav, mid) becomes a track of the
// music list. The screensaver is named `name` (the folder's name when empty)
// and gets a new Id. Throws PackError when the folder cannot be read or holds
// no picture.
FolderProject ProjectFromFolder(const std::string& folder, const std::string& name);

// Writes the screensaver at outPath: the player's bytes, the media blocks
// (front to back: pictures from the highest index down to 0, each sound in
// front of its picture, splash, background, music from the last track down to
// 1, readme, banner, preview), the package settings (sizes and types in place
// of paths, every other key kept), the settings length and marker 1. Media
// paths may be relative to the project file's folder. The output is written
// beside its final name and renamed into place, and made executable.
// Throws PackError with a one-line reason.
// Pictures are prepared as PreparePicture (PackPictures.h) says. A file
// that is no settings file is refused.
PackSummary PackScreensaver(const std::string& projectPath, const std::string& playerPath,
                            const std::string& outPath, const PackOptions& options = {});
// The same for a project given as text, its relative paths taken from
// `projectFolder`.
PackSummary PackProjectText(const std::string& projectText, const std::string& projectFolder,
                            const std::string& playerPath, const std::string& outPath,
                            const PackOptions& options = {});

// Writes the screensaver at outPath: the player's bytes followed by the
// package of the file at screensaverPath (whatever program stands in front of
// it there: a player for another system, or none), written and made
// executable as PackScreensaver does. Returns the package's size. Throws
// PackError when the file carries no whole package or a file cannot be
// read or written.
int64_t RepackScreensaver(const std::string& screensaverPath, const std::string& playerPath,
                          const std::string& outPath);

}  // namespace ls
