#pragma once
// What each native media backend provides (platform/media/sdl on Linux,
// platform/media/win32 on Windows); MediaPlayers.cpp chooses between it and
// the headless backend.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/EventLoop.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaPlayers.h"

namespace ls {

std::unique_ptr<MediaPlayer> CreateNativeMediaPlayer(MediaRole role, EventLoop& loop);

// Playing time of an Ogg (Vorbis, Opus), FLAC or MP3 file, as the system's
// decoders read it without a sound device; nullopt when they cannot.
std::optional<uint32_t> CompressedPlayingTimeMs(const std::string& path);

}  // namespace ls
