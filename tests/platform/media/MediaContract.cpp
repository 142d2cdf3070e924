// The media players' contract on every backend: the end of a track comes
// once, through the loop and never from inside Play or Stop; a stopped or
// replaced track reports nothing; a file that cannot be played ends at once;
// music and a sound play side by side; a finished or stopped track leaves its
// file free to delete (the show deletes its working folder at the end). No
// test measures how long a track lasts in real time: under Wine the tracks
// play on ALSA's null device, faster than real time.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/files/Files.h"
#include "tests/platform/app/Pump.h"
#include "tests/platform/media/Contracts.h"

namespace ls::test {
namespace {

// Whether the file is free: on Windows a device that still has it open keeps
// it from being deleted.
bool Deletable(const std::string& path) { return ls::DeleteFile(path); }

TEST_P(MediaContract, TrackEndsOnceThroughTheLoopAndReleasesItsFile) {
  int ends = 0;
  auto music = Player(MediaRole::kMusic, &ends);
  const std::string wav = folder_.WriteWav("track.wav", 300);
  music->SetFileName(wav);
  EXPECT_EQ(music->FileName(), wav);
  music->Play();
  EXPECT_EQ(ends, 0);  // never from inside Play
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return ends > 0; }));
  Pump(*loop_, 500);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Deletable(wav));
}

TEST_P(MediaContract, TrackPlaysAgainAfterItsEnd) {
  int ends = 0;
  auto music = Player(MediaRole::kMusic, &ends);
  music->SetFileName(folder_.WriteWav("again.wav", 300));
  for (int round = 1; round <= 2; ++round) {
    music->Play();
    ASSERT_TRUE(PumpUntil(*loop_, [&] { return ends == round; })) << "round " << round;
  }
  Pump(*loop_, 300);
  EXPECT_EQ(ends, 2);
}

TEST_P(MediaContract, StoppedOrReplacedTrackReportsNothing) {
  int ends = 0;
  auto music = Player(MediaRole::kMusic, &ends);
  music->Stop();  // harmless when nothing plays
  const std::string wav = folder_.WriteWav("long.wav", 3000);

  music->SetFileName(wav);
  music->Play();
  loop_->ProcessMessages();
  EXPECT_EQ(ends, 0) << "the track does not play";
  music->Stop();
  EXPECT_TRUE(Deletable(wav)) << "the stopped track still holds its file";

  // Replaced by a new file while it plays, and stopped twice.
  music->SetFileName(folder_.WriteWav("first.wav", 3000));
  music->Play();
  Pump(*loop_, 50);
  music->SetFileName(folder_.WriteWav("second.wav", 3000));
  music->Stop();
  music->Stop();
  Pump(*loop_, 4000);  // longer than the tracks
  EXPECT_EQ(ends, 0);
}

TEST_P(MediaContract, PlayAgainWhilePlayingReportsOnlyTheLastPlayback) {
  int ends = 0;
  auto sound = Player(MediaRole::kSound, &ends);
  sound->SetFileName(folder_.WriteWav("chime.wav", 300));
  sound->Play();
  Pump(*loop_, 30);
  sound->Play();
  sound->Play();
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return ends > 0; }));
  Pump(*loop_, 800);
  EXPECT_EQ(ends, 1);
}

// A file that cannot be played counts as ended at once: the end comes
// through the loop after Play has returned (at its next pass, or, for a kind
// that must be decoded to find out, as soon as its decoder gives up), and
// only once.
TEST_P(MediaContract, UnplayableFileEndsAtOnce) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"missing file", folder_.Path("missing.wav")},
      {"no WAV inside", folder_.WriteFile("garbage.wav", "RIFFjunkWAVEjunk and more junk")},
      {"empty file", folder_.WriteFile("empty.wav", "")},
      {"no audio of a kind without a header check", folder_.WriteFile("bad.wma", "not audio")},
      {"quote in the name", folder_.Path("a\" alias x.wav")},
      {"folder", folder_.Root()},
  };
  for (const auto& [what, path] : cases) {
    SCOPED_TRACE(what);
    int ends = 0;
    auto music = Player(MediaRole::kMusic, &ends);
    music->SetFileName(path);
    music->Play();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(PumpUntil(*loop_, [&] { return ends > 0; }));
    Pump(*loop_, 100);
    EXPECT_EQ(ends, 1);
  }
}

// A sound may still be getting ready (decoded away from the loop) when it is
// stopped, replaced or its player goes: nothing is reported, nothing plays
// on, and its file is free at once.
TEST_P(MediaContract, SoundStoppedOrDestroyedRightAfterPlayLeavesNothing) {
  int ends = 0;
  auto sound = Player(MediaRole::kSound, &ends);
  const std::string first = folder_.WriteWav("first.wav", 3000);
  sound->SetFileName(first);
  sound->Play();
  sound->Stop();
  EXPECT_TRUE(Deletable(first));
  const std::string second = folder_.WriteWav("second.wav", 3000);
  sound->SetFileName(second);
  sound->Play();
  sound->SetFileName(folder_.WriteWav("third.wav", 200));
  sound->Play();
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return ends > 0; }));
  EXPECT_TRUE(Deletable(second));
  sound->Play();
  sound.reset();
  Pump(*loop_, 400);
  EXPECT_EQ(ends, 1);  // the third sound's first playback only
}

TEST_P(MediaContract, EmptyFileNamePlaysNothing) {
  int ends = 0;
  auto music = Player(MediaRole::kMusic, &ends);
  music->SetFileName("");
  music->Play();
  Pump(*loop_, 200);
  EXPECT_EQ(ends, 0);
}

TEST_P(MediaContract, StopCancelsTheEndOfAnUnplayableFile) {
  int ends = 0;
  auto music = Player(MediaRole::kMusic, &ends);
  music->SetFileName(folder_.Path("missing.mp3"));
  music->Play();
  music->Stop();
  Pump(*loop_, 200);
  EXPECT_EQ(ends, 0);
}

TEST_P(MediaContract, PlayerDestroyedWithItsEndOnTheWay) {
  int ends = 0;
  auto music = Player(MediaRole::kMusic, &ends);
  music->SetFileName(folder_.Path("missing.wav"));
  music->Play();
  music.reset();
  Pump(*loop_, 200);
  EXPECT_EQ(ends, 0);
}

// A MIDI track ends once: played to its end where there is a MIDI output,
// at once where there is none (the sequencer would otherwise hold it for ever).
TEST_P(MediaContract, MidiTrackEndsOnce) {
  int ends = 0;
  auto music = Player(MediaRole::kMusic, &ends);
  const std::string midi = folder_.WriteMidi("tune.mid");
  music->SetFileName(midi);
  music->Play();
  EXPECT_EQ(ends, 0);
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return ends > 0; }));
  Pump(*loop_, 300);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Deletable(midi));
}

TEST_P(MediaContract, MusicAndSoundPlayTogetherAndBothEnd) {
  int musicEnds = 0, soundEnds = 0;
  auto music = Player(MediaRole::kMusic, &musicEnds);
  auto sound = Player(MediaRole::kSound, &soundEnds);
  music->SetFileName(folder_.WriteWav("music.wav", 3000));
  sound->SetFileName(folder_.WriteWav("sound.wav", 300));
  music->Play();
  sound->Play();
  loop_->ProcessMessages();
  EXPECT_EQ(musicEnds + soundEnds, 0) << "a player did not start";
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return musicEnds > 0 && soundEnds > 0; }));
  Pump(*loop_, 500);
  EXPECT_EQ(musicEnds, 1);
  EXPECT_EQ(soundEnds, 1);
}

// Paths are UTF-8 in the program (on Windows they reach the system as UTF-16).
TEST_P(MediaContract, PlaysAFileWithANonAsciiName) {
  int ends = 0;
  auto music = Player(MediaRole::kMusic, &ends);
  const std::string wav = folder_.WriteWav("\xe9\x9f\xb3\xe4\xb9\x90 caf\xc3\xa9.wav", 3000);
  music->SetFileName(wav);
  music->Play();
  loop_->ProcessMessages();
  EXPECT_EQ(ends, 0) << "the track does not play";
  ASSERT_TRUE(PumpUntil(*loop_, [&] { return ends > 0; }));
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Deletable(wav));
}

}  // namespace
}  // namespace ls::test
