// The headless media player: the contract on the virtual clock, and how long
// it plays what, to the millisecond.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/app/headless/HeadlessLoop.h"
#include "platform/media/MediaPlayers.h"
#include "tests/platform/media/Contracts.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sounds.h"

namespace ls {
namespace {

using test::MediaContract;

INSTANTIATE_TEST_SUITE_P(Headless, MediaContract, testing::Values(BackendKind::kHeadless),
                         test::MediaBackendTestName);

TEST(HeadlessMedia, PlayingTimeFromTheFile) {
  test::Sandbox box;
  EXPECT_EQ(WavDurationMs(box.WriteFile("a.wav", test::WavOfLength(1500))), 1500u);
  EXPECT_EQ(HeadlessPlayingTimeMs(box.WriteFile("b.WAV", test::WavOfLength(250))), 250u);
  // Damaged compressed tracks cannot be played; a tracker module, whose
  // length no decoder here reads, plays 5 s.
  EXPECT_EQ(HeadlessPlayingTimeMs(box.WriteFile("c.ogg", "OggS-not-really")), std::nullopt);
  EXPECT_EQ(HeadlessPlayingTimeMs(box.WriteFile("d.mp3", "ID3")), std::nullopt);
  EXPECT_EQ(HeadlessPlayingTimeMs(box.WriteFile("d.mod", "not read")), 5000u);
  // A WAV whose header is damaged, an unknown format, an empty and a missing file.
  EXPECT_EQ(HeadlessPlayingTimeMs(box.WriteFile("e.wav", "RIFF....WAVEjunk")), std::nullopt);
  EXPECT_EQ(HeadlessPlayingTimeMs(box.WriteFile("f.wma", "0&\xb2u")), std::nullopt);
  EXPECT_EQ(HeadlessPlayingTimeMs(box.WriteFile("g.ogg", "")), std::nullopt);
  EXPECT_EQ(HeadlessPlayingTimeMs(box.Path("missing.wav")), std::nullopt);
  // A data chunk that claims more than the file holds counts what is there.
  std::ifstream in(box.WriteFile("h.wav", test::WavOfLength(1000)), std::ios::binary);
  std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  wav.resize(44 + 8000);  // half a second of 8 kHz 16-bit mono
  EXPECT_EQ(WavDurationMs(box.WriteFile("i.wav", wav)), 500u);
}

TEST(HeadlessMedia, EndOfStreamOnceAtTheTrackLength) {
  test::Sandbox box;
  HeadlessLoop loop(0);
  auto player = CreateMediaPlayer(BackendKind::kHeadless, MediaRole::kMusic, loop);
  std::vector<uint32_t> ends;
  player->OnEndOfStream = [&] { ends.push_back(loop.GetTickCount()); };
  player->SetFileName(box.WriteFile("t.wav", test::WavOfLength(1200)));
  player->Play();
  loop.RunFor(5000);
  EXPECT_EQ(ends, (std::vector<uint32_t>{1200}));

  // Stopped before its end: no end is reported.
  ends.clear();
  player->Play();
  loop.RunFor(600);
  player->Stop();
  loop.RunFor(3000);
  EXPECT_TRUE(ends.empty());
}

}  // namespace
}  // namespace ls
