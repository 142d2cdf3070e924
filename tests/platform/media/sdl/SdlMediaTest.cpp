// The SDL2_mixer players on the SDL loop: the media contract in real time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/platform/app/Pump.h"
#include "tests/platform/media/Contracts.h"
#include "tests/support/Tool.h"

namespace ls {
namespace {

// The dummy audio driver plays in real time without a device; set before
// any player opens the mixer.
const bool kDummyAudio = [] { return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0; }();

using test::MediaContract;

INSTANTIATE_TEST_SUITE_P(Sdl, MediaContract, testing::Values(BackendKind::kNative),
                         test::MediaBackendTestName);

// Packages made on Windows carry Windows Media audio and WAV files holding
// MP3 data, which SDL2_mixer cannot read: they play through FFmpeg, as music
// and as picture sounds, and end once. (Made by Debian's ffmpeg program.)
TEST(SdlWindowsMediaAudio, PlaysAsMusicAndAsSoundAndEndsOnce) {
  test::MediaFolder folder;
  const std::pair<const char*, const char*> kinds[] = {{"tone.wma", "-c:a wmav2"},
                                                       {"mp3.wav", "-c:a libmp3lame"}};
  auto loop = CreateEventLoop(BackendKind::kNative);
  for (const auto& [name, codec] : kinds) {
    const std::string path = folder.Path(name);
    const test::ProcessResult made = test::MakeTone(folder, path, 1, codec);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (MediaRole role : {MediaRole::kMusic, MediaRole::kSound}) {
      SCOPED_TRACE(std::string(name) + (role == MediaRole::kMusic ? " as music" : " as sound"));
      int ends = 0;
      auto player = CreateMediaPlayer(BackendKind::kNative, role, *loop);
      player->OnEndOfStream = [&] { ++ends; };
      player->SetFileName(path);
      player->Play();
      test::Pump(*loop, 300);
      EXPECT_EQ(ends, 0) << "it did not play";
      ASSERT_TRUE(test::PumpUntil(*loop, [&] { return ends > 0; }));
      test::Pump(*loop, 200);
      EXPECT_EQ(ends, 1);
    }
  }
}

}  // namespace
}  // namespace ls
