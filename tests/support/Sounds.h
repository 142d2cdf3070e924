#pragma once
// Sound files the tests write byte by byte.

#include <cstdint>
#include <vector>

#include "tests/support/Bytes.h"

namespace ls::test {

// A mono 16-bit PCM WAV of silence at `rate` samples a second, holding
// `dataBytes` bytes of samples.
Bytes EncodeWav(uint32_t rate, uint32_t dataBytes);
// A mono 16-bit PCM WAV of silence lasting `ms`.
Bytes WavOfLength(uint32_t ms, uint32_t rate = 8000);

// One event of a MIDI track: `delta` ticks after the one before, its bytes
// (status and data, or FF type length data for a meta event).
struct MidiEvent {
  uint32_t delta;
  Bytes bytes;
};
// A standard MIDI file of `division` ticks per quarter note whose tracks
// hold the given events (each track closed with its end-of-track event
// `endDelta` ticks after its last event).
Bytes EncodeMidi(uint16_t format, uint16_t division, const std::vector<std::vector<MidiEvent>>& tracks,
                 uint32_t endDelta = 0);
// The meta event that sets the tempo in microseconds per quarter note.
Bytes MidiTempo(uint32_t usPerQuarter);

}  // namespace ls::test
