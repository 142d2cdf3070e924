#pragma once
// Sound files the tests write byte by byte.

#include <cstdint>

#include "tests/support/Bytes.h"

namespace ls::test {

// A mono 16-bit PCM WAV of silence at `rate` samples a second, holding
// `dataBytes` bytes of samples.
Bytes EncodeWav(uint32_t rate, uint32_t dataBytes);
// A mono 16-bit PCM WAV of silence lasting `ms`.
Bytes WavOfLength(uint32_t ms, uint32_t rate = 8000);

}  // namespace ls::test
