// What the players know of a MIDI file's time without playing it.
#include <gtest/gtest.h>

#include "platform/media/MediaPlayers.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Sounds.h"

namespace ls::test {
namespace {

// Status byte, key and velocity 100; 0x90 is note-on and 0x80 note-off on channel 0.
Bytes Note(uint8_t status, uint8_t key) { return {status, key, 100}; }

TEST(TrackLength, MidiFilesLastToTheirLastEventThroughTheirTempoChanges) {
  const Bytes tempo120 = MidiTempo(500000), tempo60 = MidiTempo(1000000);
  // Event times are deltas in ticks, and ms is the expected length or nullopt. In the tempo-change
  // case, 192 ticks at 96 per quarter is 2 quarters at 0.5 s, then 2 more at 1 s, giving 3000.
  // Time code 0xE728 is 25 frames of 40 ticks, so 1000 ticks a second.
  const struct {
    const char* name;
    Bytes file;
    std::optional<uint32_t> ms;
  } cases[] = {
      {"four quarters at the default tempo", EncodeMidi(0, 480, {{{0, Note(0x90, 60)}, {1920, Note(0x80, 60)}}}), 2000},
      {"tempo change half-way",
       EncodeMidi(0, 96, {{{0, tempo120}, {0, Note(0x90, 60)}, {192, tempo60}, {192, Note(0x80, 60)}}}), 3000},
      {"running status and a program change",
       EncodeMidi(0, 100, {{{0, {0xC0, 5}}, {0, Note(0x90, 60)}, {100, {64, 100}}, {100, {60, 0}}}}), 1000},
      {"format 1: tempo in the first track, notes in the second",
       EncodeMidi(1, 480, {{{0, tempo60}}, {{0, Note(0x90, 60)}, {960, Note(0x80, 60)}}}), 2000},
      {"the end marker's own delta counts", EncodeMidi(0, 480, {{{0, Note(0x90, 60)}}}, 960), 1000},
      {"time code: 25 frames of 40 ticks a second", EncodeMidi(0, 0xE728, {{{0, Note(0x90, 60)}, {2500, Note(0x80, 60)}}}),
       2500},
      {"system exclusive passed over",
       EncodeMidi(0, 480, {{{0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}}, {480, Note(0x90, 60)}}}), 500},
  };
  Sandbox box;
  for (const auto& c : cases) {
    // Each case overwrites the same file, and both functions must give the same time.
    const std::string path = box.WriteFile("tune.mid", c.file);
    EXPECT_EQ(MidiDurationMs(path), c.ms) << c.name;
    EXPECT_EQ(HeadlessPlayingTimeMs(path), c.ms) << c.name;
  }
}

TEST(TrackLength, DamagedMidiFilesHaveNoTime) {
  Bytes good = EncodeMidi(0, 480, {{{0, Note(0x90, 60)}, {480, Note(0x80, 60)}}});
  Bytes cut(good.begin(), good.end() - 5);
  Bytes longTrack = good;
  // Byte 21 is the low byte of the track's length, which follows the 14-byte header and the MTrk
  // tag.
  longTrack[21] = 0x7F;  // the track claims more than the file holds
  Bytes noDivision = good;
  // Bytes 12 and 13 hold the ticks per quarter; zero leaves no way to turn ticks into time.
  noDivision[12] = noDivision[13] = 0;
  Bytes runningFirst = EncodeMidi(0, 480, {{{0, {60, 100}}}});  // data before any status
  Sandbox box;
  for (const Bytes* bad : {&cut, &longTrack, &noDivision, &runningFirst}) {
    const std::string path = box.WriteFile("bad.mid", *bad);
    EXPECT_EQ(MidiDurationMs(path), std::nullopt);
    EXPECT_EQ(HeadlessPlayingTimeMs(path), std::nullopt);
  }
  EXPECT_EQ(MidiDurationMs(box.Path("missing.mid")), std::nullopt);
}

}  // namespace
}  // namespace ls::test
