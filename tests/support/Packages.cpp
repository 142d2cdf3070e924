/*
 * Builds settings text and screensaver files for tests. Every packaged file written here ends with
 * the settings text, its byte length as a little-endian 32-bit value and a 32-bit marker.
 * ScreensaverFile, BareScreensaver and PackedShow::Join write that tail, and PackedShow::Split
 * reads it back from the last eight bytes. PicturesSection and WithValue work on settings text,
 * and the Write helpers put text where a sandbox keeps settings files.
 */
#include "tests/support/Packages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ls::test {

std::string PicturesSection(const std::vector<std::string>& files, int sceneDuration,
                            const std::string& perPicture, const std::string& pictureKeys,
                            const std::map<std::string, std::string>& overrides) {
  // For two files this starts "[Picture]\nImageCount=2\n", then pictureKeys as given, then
  // "[Pictures]", so pictureKeys must end in a newline or the section header joins its last line.
  std::string s = "[Picture]\nImageCount=" + std::to_string(files.size()) + "\n" + pictureKeys +
                  "[Pictures]\n";
  auto line = [&](const std::string& key, const std::string& value) {
    // A generated key named in overrides is skipped here and written once, with the override
    // value, after all pictures; std::map puts those lines in key order, not the order given.
    if (!overrides.count(key)) s += key + "=" + value + "\n";
  };
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string k = "File" + std::to_string(i);
    line(k, files[i]);
    line(k + "SceneDuration", std::to_string(sceneDuration));
    std::string extra = perPicture;
    // Every "{i}" is replaced, searching from the start each time: for i = 3, "Effect{i}=1\n"
    // becomes "Effect3=1\n". perPicture lines are not checked against overrides.
    for (size_t at; (at = extra.find("{i}")) != std::string::npos;)
      extra.replace(at, 3, std::to_string(i));
    s += extra;
  }
  for (const auto& [key, value] : overrides) s += key + "=" + value + "\n";
  return s;
}

void WriteDirectRunSettings(const Sandbox& box, const std::string& ini) {
  WriteFile(box.TempFolder() + "globalscreensaverini.ini", ini);
}

void WriteUserSettings(const Sandbox& box, const std::string& screensaverPath, const std::string& ini) {
  // The file is named by the screensaver file's name without folder or extension, so "savers/My
  // Show.scr" uses "My Show".
  WriteFile(box.UserSettingsFile(std::filesystem::u8path(screensaverPath).stem().string()), ini);
}

std::string ScreensaverFile::Contents() const {
  std::string text = settings;
  // Added lines use CRLF; the leading CRLF keeps them off the caller's last line. The sizes
  // recorded are the byte lengths of the blocks placed before the text.
  text += "\r\n[CustomizePreviewDlg]\r\nPreviewImageDiskSize=" + std::to_string(preview.size()) +
          "\r\nPreviewImageType=" + previewType + "\r\n";
  text += "[CustomizeSettingDlg]\r\nBannerFileDiskSize=" + std::to_string(banner.size()) +
          "\r\nBannerFileType=" + bannerType + "\r\nTxtFileDiskSize=" +
          std::to_string(readme.size()) + "\r\n";
  std::string bytes = program.empty() ? "\x7f" "ELF stands in for the player program\n" : program;
  bytes += readme + banner + preview + text;
  // The length counts only `text`, not the blocks before it; the marker follows it.
  PutLe32(bytes, static_cast<uint32_t>(text.size()));
  PutLe32(bytes, marker);
  return bytes;
}

void ScreensaverFile::Write(const std::filesystem::path& path) const {
  const std::string bytes = Contents();
  // Unlike WriteFile, no folder is created here; Saver() makes the savers folder for its paths.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << path;
}

std::filesystem::path SandboxTest::Saver(const std::string& name) const {
  const std::filesystem::path folder = std::filesystem::u8path(box.Path("savers"));
  // Succeeds without error when the folder already exists, so every call may repeat it.
  std::filesystem::create_directories(folder);
  return folder / std::filesystem::u8path(name);
}

std::string BareScreensaver(const std::string& program, const std::string& settings) {
  std::string bytes = program + settings;
  // The same tail as ScreensaverFile::Contents with marker 1, but the settings go in unchanged,
  // with no size or type keys added.
  PutLe32(bytes, static_cast<uint32_t>(settings.size()));
  PutLe32(bytes, 1);
  return bytes;
}

std::string PackedShow::Join() const {
  std::string out = front + settings;
  PutLe32(out, static_cast<uint32_t>(settings.size()));
  PutLe32(out, 1);
  return out;
}

PackedShow PackedShow::Split(const std::string& bytes) {
  PackedShow p;
  if (bytes.size() < 8) {
    ADD_FAILURE() << "not a package";
    return p;
  }
  // Length and marker are the last eight bytes: for a 100-byte file with length 20, settings are
  // bytes 72 to 91 and front is bytes 0 to 71.
  const uint32_t length = GetLe32(bytes, bytes.size() - 8);
  EXPECT_EQ(GetLe32(bytes, bytes.size() - 4), 1u);
  EXPECT_LE(length + 8u, bytes.size());
  const size_t start = bytes.size() - 8 - length;
  p.front = bytes.substr(0, start);
  p.settings = bytes.substr(start, length);
  return p;
}

std::string WithValue(const std::string& settings, const std::string& key, const std::string& value) {
  size_t at = 0;
  // Only a match at the start of the text or of a line counts, so for key "B" the "B=" inside
  // "AB=1" is skipped by moving past it and searching on.
  while ((at = settings.find(key + "=", at)) != std::string::npos) {
    if (at == 0 || settings[at - 1] == '\n') break;
    at += key.size();
  }
  if (at == std::string::npos) {
    ADD_FAILURE() << "no key " << key << " in the package settings";
    return settings;
  }
  // The value runs from after "=" to the next CR or LF, or to the end: setting B to 9 in
  // "A=1\r\nB=2\r\n" gives "A=1\r\nB=9\r\n".
  const size_t valueAt = at + key.size() + 1;
  size_t end = settings.find_first_of("\r\n", valueAt);
  if (end == std::string::npos) end = settings.size();
  return settings.substr(0, valueAt) + value + settings.substr(end);
}

}  // namespace ls::test
