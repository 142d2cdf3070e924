// Playing times of compressed tracks on Linux, from libsndfile: it reads
// Ogg (Vorbis, Opus), FLAC and MP3 (through mpg123) without a sound device,
// which the headless player and the simulator have none of.
#include <sndfile.h>

#include <algorithm>

#include "platform/files/Files.h"
#include "platform/media/NativeMedia.h"

namespace ls {

std::optional<uint32_t> CompressedPlayingTimeMs(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(NativePath(path).c_str(), SFM_READ, &info);
  if (!file) return std::nullopt;
  sf_close(file);
  if (info.samplerate <= 0 || info.frames <= 0) return std::nullopt;
  const double ms = static_cast<double>(info.frames) * 1000.0 / info.samplerate;
  return static_cast<uint32_t>(std::min(ms + 0.5, 4294967295.0));
}

}  // namespace ls
