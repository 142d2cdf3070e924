#pragma once
// Screensavers and their settings as the tests make them: the settings text
// of a project or direct-run show, a screensaver file put together byte by
// byte (independent of the program's package writer), and a built one split
// at its settings block.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/Sandbox.h"

namespace ls::test {

// The [Picture] and [Pictures] sections of a settings or project file (the
// direct-run form): File<i> and File<i>SceneDuration for every file, the
// lines of `perPicture` with "{i}" replaced by the index, `pictureKeys` under
// [Picture], and `overrides` (full key names) in place of generated keys.
std::string PicturesSection(const std::vector<std::string>& files, int sceneDuration,
                            const std::string& perPicture = "",
                            const std::string& pictureKeys = "",
                            const std::map<std::string, std::string>& overrides = {});

// The direct-run settings file in the sandbox's temporary folder.
void WriteDirectRunSettings(const Sandbox& box, const std::string& ini);
// The user settings file of a screensaver file.
void WriteUserSettings(const Sandbox& box, const std::string& screensaverPath, const std::string& ini);

// The blocks of a screensaver file. The sizes and types of the blocks are
// added to the settings text by Write().
struct ScreensaverFile {
  std::string settings;  // further sections and keys of the settings file
  std::string preview;
  std::string previewType;
  std::string banner;
  std::string bannerType;
  std::string readme;
  uint32_t marker = 1;
  // The program in front of the package; a stand-in when empty.
  std::string program;

  // Program, readme, banner, preview, settings, settings length, marker.
  std::string Contents() const;
  void Write(const std::filesystem::path& path) const;
};

// The bytes of a screensaver file with no media blocks: `program`, the
// settings text, its length and the package marker.
std::string BareScreensaver(const std::string& program, const std::string& settings);

// A fixture with a sandbox and a folder in it for screensaver files.
class SandboxTest : public ::testing::Test {
 protected:
  // A screensaver file's path in the folder (made on first use).
  std::filesystem::path Saver(const std::string& name) const;
  std::filesystem::path UserFile(const std::string& baseName) const {
    return std::filesystem::u8path(box.UserSettingsFile(baseName));
  }
  std::filesystem::path TempFolder() const { return std::filesystem::u8path(box.TempFolder()); }

  Sandbox box;
};

// A built screensaver split at its settings block.
struct PackedShow {
  std::string front;     // player and media blocks
  std::string settings;  // the settings text
  std::string Join() const;  // front + settings + length + marker
  static PackedShow Split(const std::string& bytes);
};

// Replaces the value of `key` (the first line "key=...") in settings text;
// adds nothing when the key is absent (the test fails instead).
std::string WithValue(const std::string& settings, const std::string& key, const std::string& value);

}  // namespace ls::test
