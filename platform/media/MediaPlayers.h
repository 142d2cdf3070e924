#pragma once
// Creating the show's media players, and what the players know about audio
// files without playing them.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/app/Backend.h"
#include "platform/app/EventLoop.h"
#include "platform/media/MediaPlayer.h"

namespace ls {

// What a player is for; the native backends play the two on different paths.
enum class MediaRole {
  kMusic,  // background music: the mixer's music stream, end of track reported
  kSound,  // picture sounds: a mixer channel, so they sound over the music
};

// A player on `loop` of the given backend: kNative plays on the real audio
// device (SDL2_mixer on Linux, MCI on Windows); kHeadless plays no sound, and
// its tracks last their length on the loop's clock. The loop must outlive the
// player. End-of-stream events
// are delivered through the loop, never from inside Play or Stop.
std::unique_ptr<MediaPlayer> CreateMediaPlayer(BackendKind backend, MediaRole role,
                                               EventLoop& loop);

// Playing time of a PCM WAV file from its header (data bytes / byte rate), in
// milliseconds; nullopt when the file is missing or is no usable WAV. A data
// chunk that claims more than the file holds counts only what is there.
std::optional<uint32_t> WavDurationMs(const std::string& path);

// Playing time of a standard MIDI file: to its last event, through its tempo
// changes (without the synthesiser's release tail); nullopt when the file is
// missing or is no usable MIDI file.
std::optional<uint32_t> MidiDurationMs(const std::string& path);

// Whether a track of this extension (".wma", or a file name) whose first
// bytes are `head` is Windows Media audio (.wma, .asf) or a WAV holding MP3
// or Windows Media data: what packages made on Windows carry and SDL2_mixer
// cannot read.
bool IsWindowsMediaAudio(std::span<const uint8_t> head, const std::string& extension);

// Why the player would skip a track whose first bytes are `head` (at least the
// first 64 bytes, or the whole file when shorter) and whose extension is
// `extension`: Windows Media audio, or a WAV holding compressed data no
// decoder here reads; nothing when it plays.
std::optional<std::string> TrackSkipReason(std::span<const uint8_t> head, const std::string& extension);

// How long the headless backend plays a file: its real length for WAV, MIDI,
// Ogg (Vorbis, Opus), FLAC and MP3; 5 seconds for any other format the real
// backend plays (tracker modules); nullopt when the file is missing or cannot
// be played (damaged, an unknown format).
std::optional<uint32_t> HeadlessPlayingTimeMs(const std::string& path);

}  // namespace ls
