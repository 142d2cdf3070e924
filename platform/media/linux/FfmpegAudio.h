#pragma once
// Audio that SDL2_mixer cannot read but screensavers made on Windows often
// carry: Windows Media audio (.wma, .asf) and WAV files holding MP3 or
// Windows Media data. FFmpeg's libraries decode it; they are loaded the
// first time such a file comes (a hundred shared libraries and tens of
// milliseconds that most shows never need), and only the demuxers and
// decoders of these kinds are allowed to read the bytes, which come from
// old downloads.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ls {

// 16-bit stereo at 44100 Hz, the samples of both channels interleaved.
struct PcmAudio {
  static constexpr int kRate = 44100;
  std::vector<int16_t> samples;
  uint32_t Milliseconds() const {
    return static_cast<uint32_t>(samples.size() / 2 * 1000 / kRate);
  }
};

// Whether the file is one SDL2_mixer cannot read and FFmpeg's decoders are
// for (IsWindowsMediaAudio, from its name and first bytes).
bool IsFfmpegAudioFile(const std::string& path);
// Whether FFmpeg's libraries can be loaded on this system.
bool FfmpegAudioAvailable();
// The audio of a whole file in memory; nothing when the libraries are
// missing, the bytes are of no allowed kind or are damaged beyond the first
// sound. Decoding stops at `maxSeconds` of sound (20 minutes take 200 MB
// decoded), or (with nothing) when `cancel` becomes true.
std::optional<PcmAudio> DecodeFfmpegAudio(std::span<const uint8_t> bytes,
                                          const std::atomic<bool>* cancel = nullptr,
                                          uint32_t maxSeconds = 1200);
// The same from a file.
std::optional<PcmAudio> DecodeFfmpegAudioFile(const std::string& path,
                                              const std::atomic<bool>* cancel = nullptr);
// The audio as a WAV file's bytes, which any WAV reader takes.
std::vector<uint8_t> WavBytes(const PcmAudio& audio);

}  // namespace ls
