#pragma once
// What each native media backend provides (platform/media/sdl on Linux,
// platform/media/win32 on Windows); MediaPlayers.cpp chooses between it and
// the headless backend.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/app/EventLoop.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaPlayers.h"

namespace ls {

std::unique_ptr<MediaPlayer> CreateNativeMediaPlayer(MediaRole role, EventLoop& loop);

// Playing time of an Ogg (Vorbis, Opus), FLAC, MP3 or Windows Media audio
// file, as the system's decoders read it without a sound device; nullopt
// when they cannot.
std::optional<uint32_t> CompressedPlayingTimeMs(const std::string& path);

// Whether the native player plays Windows Media audio and WAV files holding
// MP3 or Windows Media data (Linux: when FFmpeg's libraries are there).
bool NativePlaysWindowsMediaAudio();
// Whether the native player decodes such a file, given whole: Linux decodes
// it as it would play it; Windows leaves it to the system's codecs and
// cannot tell beforehand (true).
bool NativeDecodesWindowsMediaAudio(std::span<const uint8_t> file);

}  // namespace ls
