/*
 * Appends and reads fixed-width integers in either byte order, converts between byte vectors and
 * strings, moves whole files to and from disk by UTF-8 path, and makes seeded random bytes. The
 * 32-bit writers are built from the 16-bit ones, so each byte order is set in one place.
 */
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace ls::test {

void PutLe16(Bytes& out, uint32_t v) {
  // Least significant byte first; bits above 16 in v are dropped, so 0x12345 writes 45 23.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutLe32(Bytes& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}
void PutLe16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 255));
  out.push_back(static_cast<char>((v >> 8) & 255));
}
void PutLe32(std::string& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}
void PutBe16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void PutBe32(Bytes& out, uint32_t v) {
  PutBe16(out, v >> 16);
  PutBe16(out, v & 0xFFFF);
}
uint32_t GetLe32(std::string_view s, size_t at) {
  uint32_t v = 0;
  // Walks from the highest byte down, shifting earlier ones up: bytes 01 02 03 04 from `at` give
  // 0x04030201. Four bytes from `at` must exist.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

std::string ToString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened leaves the stream failed, and the iterator pair then reads
  // nothing, giving an empty string.
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path p = std::filesystem::u8path(path);
  std::error_code ec;
  // A failure to create the folder is left in ec; the stream check below then fails the test
  // instead.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  EXPECT_TRUE(out.good()) << "cannot write " << path;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Noise(size_t size, uint32_t seed) {
  // The same seed gives the same bytes; each char keeps the low eight bits of one generator
  // output.
  std::mt19937 rng(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

}  // namespace ls::test
