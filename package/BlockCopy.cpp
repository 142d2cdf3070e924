/*
 * Streams `size` bytes starting at `offset` of the input into a new or replaced file at `path`,
 * one buffer-sized chunk at a time, and deletes the target whenever the copy does not finish.
 */
#include "package/BlockCopy.h"

#include <algorithm>

#include "platform/files/Files.h"

namespace ls {

CopyResult CopyBlock(InputFile& in, int64_t offset, int64_t size, const std::string& path,
                     std::vector<uint8_t>& buffer, Target target) {
  auto out = target == Target::kNewOnly ? OutputFile::CreateNew(path) : OutputFile::Create(path);
  if (!out) return CopyResult::WriteFailed;
  CopyResult result = CopyResult::Done;
  while (size > 0) {
    // With 10000 bytes and a 4096-byte buffer, the chunks are 4096, 4096 and 1808.
    const size_t n = static_cast<size_t>(std::min<int64_t>(size, static_cast<int64_t>(buffer.size())));
    if (!in.ReadAt(offset, buffer.data(), n)) {
      result = CopyResult::ReadFailed;
      break;
    }
    if (!out->Write(buffer.data(), n)) {
      result = CopyResult::WriteFailed;
      break;
    }
    offset += static_cast<int64_t>(n);
    size -= static_cast<int64_t>(n);
  }
  // A failed Close turns a finished copy into WriteFailed, but it never replaces an earlier read
  // failure.
  if (!out->Close() && result == CopyResult::Done) result = CopyResult::WriteFailed;
  // A half-written file would pass for a whole medium; leave none behind.
  if (result != CopyResult::Done) DeleteFile(path);
  return result;
}

}  // namespace ls
