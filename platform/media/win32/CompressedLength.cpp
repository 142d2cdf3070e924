// Playing times of compressed tracks on Windows: the length MCI reports for
// the file, opened on a device of its own and closed at once.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cwchar>
#include <string>

#include "platform/files/Files.h"
#include "platform/files/win32/WideText.h"
#include "platform/media/NativeMedia.h"

namespace ls {

std::optional<uint32_t> CompressedPlayingTimeMs(const std::string& path) {
  static std::atomic<unsigned> next{1};
  const std::wstring alias = L"lanternslide_length" + std::to_wstring(next++);
  const std::wstring file = Widen(NativePath(path));
  if (file.find(L'"') != std::wstring::npos) return std::nullopt;
  if (mciSendStringW((L"open \"" + file + L"\" type mpegvideo alias " + alias).c_str(), nullptr, 0,
                     nullptr) != 0)
    return std::nullopt;
  wchar_t length[64] = {};
  const bool ok =
      mciSendStringW((L"set " + alias + L" time format milliseconds").c_str(), nullptr, 0, nullptr) == 0 &&
      mciSendStringW((L"status " + alias + L" length").c_str(), length, 64, nullptr) == 0;
  mciSendStringW((L"close " + alias).c_str(), nullptr, 0, nullptr);
  if (!ok) return std::nullopt;
  wchar_t* end = nullptr;
  const unsigned long ms = std::wcstoul(length, &end, 10);
  if (end == length || ms == 0) return std::nullopt;
  return static_cast<uint32_t>(ms);
}

// The system's codecs (through MCI and DirectShow) play them.
bool NativePlaysWindowsMediaAudio() { return true; }

bool NativeDecodesWindowsMediaAudio(std::span<const uint8_t>) { return true; }

}  // namespace ls
