/*
 * Builds WAV and standard MIDI files byte by byte into vectors. EncodeWav sizes its chunks from
 * the length of the sample data, and WavOfLength derives that length from a duration. EncodeMidi
 * frames each track's events with variable-length deltas and closes every track with an
 * end-of-track event.
 */
#include "tests/support/Sounds.h"

#include <string_view>

namespace ls::test {

Bytes EncodeWav(uint32_t rate, uint32_t dataBytes) {
  Bytes o = {'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk and
  // 8 for the data header make 36, plus the samples.
  PutLe32(o, 36 + dataBytes);
  for (char c : std::string_view("WAVEfmt ")) o.push_back(static_cast<uint8_t>(c));
  PutLe32(o, 16);
  PutLe16(o, 1);  // PCM
  PutLe16(o, 1);  // mono
  PutLe32(o, rate);
  // Byte rate is rate × 2 bytes per mono 16-bit sample; the block align written next is that same
  // 2.
  PutLe32(o, rate * 2);
  PutLe16(o, 2);
  PutLe16(o, 16);
  for (char c : std::string_view("data")) o.push_back(static_cast<uint8_t>(c));
  PutLe32(o, dataBytes);
  o.resize(o.size() + dataBytes, 0);
  return o;
}

Bytes WavOfLength(uint32_t ms, uint32_t rate) {
  // For example, 500 ms at 8000 Hz gives 8000*500/1000 = 4000 samples, which is 8000 bytes.
  return EncodeWav(rate, rate * ms / 1000 * 2);
}

namespace {
// Writes 7 bits a byte, most significant group first, with the high bit set on every byte but the
// last. For example, 200 becomes 0x81 0x48. Five groups cover 32 bits.
void PutQuantity(Bytes& out, uint32_t v) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = v & 0x7F;
    v >>= 7;
  } while (v);
  while (n-- > 0) out.push_back(static_cast<uint8_t>(groups[n] | (n ? 0x80 : 0)));
}
}  // namespace

Bytes EncodeMidi(uint16_t format, uint16_t division, const std::vector<std::vector<MidiEvent>>& tracks,
                 uint32_t endDelta) {
  Bytes o = {'M', 'T', 'h', 'd'};
  PutBe32(o, 6);
  PutBe16(o, format);
  PutBe16(o, static_cast<uint32_t>(tracks.size()));
  PutBe16(o, division);
  for (const auto& track : tracks) {
    // The track body is built apart because the MTrk length written before it is known only once
    // the body is complete.
    Bytes body;
    for (const MidiEvent& e : track) {
      PutQuantity(body, e.delta);
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    PutQuantity(body, endDelta);
    // FF 2F 00 is the end-of-track meta event.
    for (uint8_t b : {0xFF, 0x2F, 0x00}) body.push_back(b);
    for (char c : std::string_view("MTrk")) o.push_back(static_cast<uint8_t>(c));
    PutBe32(o, static_cast<uint32_t>(body.size()));
    o.insert(o.end(), body.begin(), body.end());
  }
  return o;
}

// The tempo takes three bytes, big-endian; for example, 500000 gives 07 A1 20.
Bytes MidiTempo(uint32_t usPerQuarter) {
  return {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerQuarter >> 16), static_cast<uint8_t>(usPerQuarter >> 8),
          static_cast<uint8_t>(usPerQuarter)};
}

}  // namespace ls::test
