// Playing times of compressed tracks on Linux, from libsndfile: it reads
// Ogg (Vorbis, Opus), FLAC and MP3 (through mpg123) without a sound device,
// which the headless player and the simulator have none of. Windows Media
// audio is decoded whole by FFmpeg, as the player itself does.
#include <sndfile.h>

#include <algorithm>

#include "platform/files/Files.h"
#include "platform/media/NativeMedia.h"
#include "platform/media/linux/FfmpegAudio.h"

namespace ls {

std::optional<uint32_t> CompressedPlayingTimeMs(const std::string& path) {
  if (IsFfmpegAudioFile(path)) {
    const std::optional<PcmAudio> audio = DecodeFfmpegAudioFile(path);
    if (!audio) return std::nullopt;
    return audio->Milliseconds();
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(NativePath(path).c_str(), SFM_READ, &info);
  if (!file) return std::nullopt;
  sf_close(file);
  if (info.samplerate <= 0 || info.frames <= 0) return std::nullopt;
  const double ms = static_cast<double>(info.frames) * 1000.0 / info.samplerate;
  return static_cast<uint32_t>(std::min(ms + 0.5, 4294967295.0));
}

bool NativePlaysWindowsMediaAudio() { return FfmpegAudioAvailable(); }

bool NativeDecodesWindowsMediaAudio(std::span<const uint8_t> file) {
  // Its first seconds decide; the rest is the player's business.
  return DecodeFfmpegAudio(file, nullptr, 10).has_value();
}

}  // namespace ls
