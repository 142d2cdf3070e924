#pragma once
// Bytes as the tests write them: little-endian fields, whole files, noise.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ls::test {

using Bytes = std::vector<uint8_t>;

// Little-endian fields, appended.
void PutLe16(Bytes& out, uint32_t v);
void PutLe32(Bytes& out, uint32_t v);
void PutLe16(std::string& out, uint32_t v);
void PutLe32(std::string& out, uint32_t v);
// Big-endian fields, appended (TIFF headers in the Motorola order).
void PutBe16(Bytes& out, uint32_t v);
void PutBe32(Bytes& out, uint32_t v);
uint32_t GetLe32(std::string_view s, size_t at);

std::string ToString(const Bytes& bytes);
Bytes ToBytes(std::string_view text);

// A whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes the whole file, creating its folder; fails the test when it cannot.
void WriteFile(const std::string& path, std::string_view bytes);
void WriteFile(const std::string& path, const Bytes& bytes);

// Bytes that differ from file to file, so that a block read from the wrong
// place never matches.
std::string Noise(size_t size, uint32_t seed);

}  // namespace ls::test
