#pragma once
// The media players' contract, written once (MediaContract.cpp) and run on
// each backend with that backend's loop: headless/ on the virtual clock,
// sdl/ (SDL2_mixer) and win32/ (MCI) in real time.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/app/Backend.h"
#include "platform/media/MediaPlayers.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sounds.h"

namespace ls::test {

// The test's sandbox with the media files it writes.
class MediaFolder : public Sandbox {
 public:
  // A PCM WAV of silence, 22050 Hz, 16-bit mono.
  std::string WriteWav(const std::string& name, uint32_t ms) const {
    return WriteFile(name, WavOfLength(ms, 22050));
  }
  // A standard MIDI file: one note of half a second.
  std::string WriteMidi(const std::string& name) const {
    const std::string track("\x00\x90\x3c\x40\x60\x80\x3c\x40\x00\xff\x2f\x00", 12);
    std::string midi("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00", 21);
    midi += static_cast<char>(track.size());
    return WriteFile(name, midi + track);
  }
};

class MediaContract : public testing::TestWithParam<BackendKind> {
 protected:
  // A player of the backend on its loop, counting its ends in `ends`.
  std::unique_ptr<MediaPlayer> Player(MediaRole role, int* ends) {
    auto player = CreateMediaPlayer(GetParam(), role, *loop_);
    player->OnEndOfStream = [ends] { ++*ends; };
    return player;
  }

  std::unique_ptr<EventLoop> loop_ = CreateEventLoop(GetParam());
  MediaFolder folder_;
};

inline std::string MediaBackendTestName(const testing::TestParamInfo<BackendKind>& info) {
  return BackendName(info.param);
}

}  // namespace ls::test
