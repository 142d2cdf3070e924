// What the players know about audio files without playing them.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/files/Files.h"
#include "platform/media/MediaPlayers.h"
#include "platform/media/NativeMedia.h"

namespace ls {
namespace {

uint32_t Le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

std::optional<uint32_t> WavDurationMs(const std::string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff fileSize = in.tellg();
  in.seekg(0);
  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12)) return std::nullopt;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return std::nullopt;

  uint32_t byteRate = 0;
  bool haveFormat = false;
  std::streamoff pos = 12;
  while (pos + 8 <= fileSize) {
    unsigned char chunk[8];
    in.seekg(pos);
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
    const uint32_t size = Le32(chunk + 4);
    const std::streamoff body = pos + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
      const uint16_t channels = Le16(fmt + 2);
      byteRate = Le32(fmt + 8);
      const uint16_t blockAlign = Le16(fmt + 12);
      if (channels == 0 || byteRate == 0 || blockAlign == 0) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return std::nullopt;
      const uint64_t present = static_cast<uint64_t>(fileSize - body);
      const uint64_t bytes = std::min<uint64_t>(size, present);
      return static_cast<uint32_t>(std::min<uint64_t>(bytes * 1000 / byteRate, UINT32_MAX));
    }
    // Chunks are padded to an even size.
    pos = body + size + (size & 1);
  }
  return std::nullopt;
}

namespace {

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A standard MIDI file's bytes, read with bounds kept.
struct MidiReader {
  const uint8_t* p;
  const uint8_t* end;
  bool ok = true;
  uint8_t Byte() {
    if (p >= end) {
      ok = false;
      return 0;
    }
    return *p++;
  }
  // A variable-length quantity: at most four bytes of seven bits.
  uint32_t Quantity() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = Byte();
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  void Skip(uint32_t n) {
    if (static_cast<size_t>(end - p) < n) {
      ok = false;
      p = end;
      return;
    }
    p += n;
  }
};

struct TempoChange {
  uint64_t tick;
  uint32_t usPerQuarter;
};

// Walks one track: its last tick, and its tempo changes into `tempos`.
std::optional<uint64_t> MidiTrackEnd(MidiReader r, std::vector<TempoChange>& tempos) {
  uint64_t tick = 0;
  uint8_t status = 0;
  while (r.ok && r.p < r.end) {
    tick += r.Quantity();
    uint8_t b = r.Byte();
    if (b < 0x80) {
      // Running status: the byte is the first data byte of the last status.
      if (status == 0) return std::nullopt;
      --r.p;
      b = status;
    }
    if (b == 0xFF) {
      const uint8_t type = r.Byte();
      const uint32_t length = r.Quantity();
      if (type == 0x51 && length == 3 && r.end - r.p >= 3) {
        const uint32_t us = uint32_t(r.p[0]) << 16 | uint32_t(r.p[1]) << 8 | r.p[2];
        if (us > 0) tempos.push_back({tick, us});
      }
      r.Skip(length);
      if (type == 0x2F) return r.ok ? std::optional(tick) : std::nullopt;  // end of track
    } else if (b == 0xF0 || b == 0xF7) {
      r.Skip(r.Quantity());  // system exclusive
    } else if (b >= 0x80 && b < 0xF0) {
      status = b;
      r.Skip((b & 0xF0) == 0xC0 || (b & 0xF0) == 0xD0 ? 1 : 2);
    } else {
      return std::nullopt;  // no other status belongs in a file
    }
  }
  // A track without its end marker ends with its last event.
  return r.ok ? std::optional(tick) : std::nullopt;
}

}  // namespace

std::optional<uint32_t> MidiDurationMs(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes || bytes->size() < 14 || std::memcmp(bytes->data(), "MThd", 4) != 0) return std::nullopt;
  const uint8_t* data = bytes->data();
  const uint32_t headerLength = Be32(data + 4);
  if (headerLength < 6 || headerLength > bytes->size() - 8) return std::nullopt;
  const uint16_t format = uint16_t(data[8] << 8 | data[9]);
  const uint16_t tracks = uint16_t(data[10] << 8 | data[11]);
  const uint16_t division = uint16_t(data[12] << 8 | data[13]);
  if (format > 2 || tracks == 0 || division == 0) return std::nullopt;

  std::vector<TempoChange> tempos;
  std::vector<uint64_t> ends;
  size_t pos = 8 + headerLength;
  for (int t = 0; t < tracks && pos + 8 <= bytes->size(); ++t) {
    const uint32_t length = Be32(data + pos + 4);
    if (length > bytes->size() - pos - 8) return std::nullopt;
    if (std::memcmp(data + pos, "MTrk", 4) == 0) {
      std::vector<TempoChange> own;
      const std::optional<uint64_t> end = MidiTrackEnd({data + pos + 8, data + pos + 8 + length}, own);
      if (!end) return std::nullopt;
      // In format 2 each track is a sequence of its own, played one after another.
      if (format == 2 && !ends.empty())
        for (TempoChange& c : own) c.tick += ends.back();
      tempos.insert(tempos.end(), own.begin(), own.end());
      ends.push_back(format == 2 && !ends.empty() ? ends.back() + *end : *end);
    }
    pos += 8 + static_cast<size_t>(length);  // chunks of other kinds are passed over
  }
  if (ends.empty()) return std::nullopt;
  const uint64_t lastTick = *std::max_element(ends.begin(), ends.end());

  double ms = 0;
  if (division & 0x8000) {
    // Time code: frames per second and ticks per frame.
    const int fps = -static_cast<int8_t>(division >> 8);
    const int perFrame = division & 0xFF;
    if (fps <= 0 || perFrame == 0) return std::nullopt;
    ms = static_cast<double>(lastTick) * 1000.0 / (fps == 29 ? 29.97 : fps) / perFrame;
  } else {
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    uint64_t at = 0;
    uint32_t us = 500000;  // 120 quarters a minute until the file says otherwise
    for (const TempoChange& c : tempos) {
      if (c.tick >= lastTick) break;
      ms += static_cast<double>(c.tick - at) * us / division / 1000.0;
      at = c.tick;
      us = c.usPerQuarter;
    }
    ms += static_cast<double>(lastTick - at) * us / division / 1000.0;
  }
  return static_cast<uint32_t>(std::min(ms + 0.5, static_cast<double>(UINT32_MAX)));
}

namespace {

// The format of a WAV whose first chunk is "fmt " (from the file's first 22
// bytes or more).
std::optional<uint16_t> WavFormatTag(std::span<const uint8_t> head) {
  if (head.size() < 22 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
      std::memcmp(head.data() + 8, "WAVEfmt ", 8) != 0)
    return std::nullopt;
  return Le16(head.data() + 20);
}

bool IsWindowsMediaExtension(const std::string& ext) {
  return ext == ".wma" || ext == ".asf" || ext == ".wmv";
}

bool IsMp3OrWindowsMediaTag(uint16_t tag) { return tag == 0x0055 || (tag >= 0x0160 && tag <= 0x0163); }

}  // namespace

bool IsWindowsMediaAudio(std::span<const uint8_t> head, const std::string& extension) {
  const std::string ext = LowerExtension("x" + extension);
  if (IsWindowsMediaExtension(ext)) return true;
  const std::optional<uint16_t> tag = WavFormatTag(head);
  return ext == ".wav" && tag && IsMp3OrWindowsMediaTag(*tag);
}

std::optional<std::string> TrackSkipReason(std::span<const uint8_t> head, const std::string& extension) {
  // Only a Windows Media track asks for its decoder (FFmpeg's libraries are
  // loaded by that question on Linux).
  if (IsWindowsMediaAudio(head, extension) && NativePlaysWindowsMediaAudio()) return std::nullopt;
  const std::string ext = LowerExtension("x" + extension);
  if (IsWindowsMediaExtension(ext)) return "Windows Media audio: no decoder on this system";
  if (ext != ".wav") return std::nullopt;
  // PCM, float and the two ADPCM kinds play; compressed data of other codecs
  // does not.
  const std::optional<uint16_t> tag = WavFormatTag(head);
  if (!tag) return std::nullopt;
  const uint16_t format = *tag;
  switch (format) {
    case 0x0001: case 0x0002: case 0x0003: case 0x0011: case 0xFFFE:
      return std::nullopt;
    case 0x0055:
      return "a WAV holding MP3 data: no decoder for it on this system";
    case 0x0160: case 0x0161: case 0x0162: case 0x0163:
      return "a WAV holding Windows Media audio: no decoder on this system";
    default: {
      char reason[80];
      std::snprintf(reason, sizeof reason, "a WAV holding compressed data (format 0x%04X) no decoder here reads",
                    format);
      return reason;
    }
  }
}

std::optional<uint32_t> HeadlessPlayingTimeMs(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".wav") {
    // A WAV holding MP3 or Windows Media data lasts what its decoder gives;
    // its header's byte rate is only an average.
    unsigned char head[22] = {};
    std::ifstream in(NativePath(path), std::ios::binary);
    const std::optional<uint16_t> tag =
        in.read(reinterpret_cast<char*>(head), sizeof head) ? WavFormatTag(head) : std::nullopt;
    if (tag && IsMp3OrWindowsMediaTag(*tag))
      if (const std::optional<uint32_t> ms = CompressedPlayingTimeMs(path)) return ms;
    return WavDurationMs(path);
  }
  // MIDI plays its notes; the synthesiser's release tail after them is no
  // part of the file's time.
  if (ext == ".mid" || ext == ".midi") return MidiDurationMs(path);
  if (ext == ".ogg" || ext == ".oga" || ext == ".opus" || ext == ".flac" || ext == ".mp3" ||
      IsWindowsMediaExtension(ext))
    return CompressedPlayingTimeMs(path);
  // The formats the SDL2_mixer backend decodes (WMA, for one, is not among them).
  static constexpr std::array<const char*, 16> kPlayable = {
      ".mp3", ".ogg", ".oga", ".opus", ".flac", ".mod", ".xm",  ".s3m",
      ".it",  ".mid", ".midi", ".aif", ".aiff", ".voc", ".wv",  ".669"};
  const bool known = std::any_of(kPlayable.begin(), kPlayable.end(),
                                 [&](const char* k) { return ext == k; });
  if (!known) return std::nullopt;
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in || in.peek() == std::ifstream::traits_type::eof()) return std::nullopt;
  return 5000;
}

}  // namespace ls
