#include "tests/support/Sounds.h"

namespace ls::test {

Bytes EncodeWav(uint32_t rate, uint32_t dataBytes) {
  Bytes o = {'R', 'I', 'F', 'F'};
  PutLe32(o, 36 + dataBytes);
  for (char c : std::string_view("WAVEfmt ")) o.push_back(static_cast<uint8_t>(c));
  PutLe32(o, 16);
  PutLe16(o, 1);  // PCM
  PutLe16(o, 1);  // mono
  PutLe32(o, rate);
  PutLe32(o, rate * 2);
  PutLe16(o, 2);
  PutLe16(o, 16);
  for (char c : std::string_view("data")) o.push_back(static_cast<uint8_t>(c));
  PutLe32(o, dataBytes);
  o.resize(o.size() + dataBytes, 0);
  return o;
}

Bytes WavOfLength(uint32_t ms, uint32_t rate) {
  return EncodeWav(rate, rate * ms / 1000 * 2);
}

}  // namespace ls::test
