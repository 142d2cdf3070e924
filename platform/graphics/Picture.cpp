// Picture loading: choice of decoder by extension, reading files.

#include "platform/graphics/Picture.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/files/Files.h"
#include "platform/graphics/Orientation.h"
#include "platform/graphics/PictureConvert.h"
#include "platform/graphics/PictureDecode.h"

namespace ls {

namespace {

using picture_detail::DecodeBmp;
using picture_detail::DecodeGif;
using picture_detail::DecodeIco;
using picture_detail::DecodeJpeg;
using picture_detail::DecodeWmf;

// A JPEG shown upright as its EXIF Orientation says, on every system alike:
// decoded by the system's decoder (at a reduced scale for a fit box turned
// with the picture), then turned here.
std::optional<Bitmap> DecodeUprightJpeg(std::span<const uint8_t> data, const PictureLoadOptions& options) {
  const int orientation = JpegExifOrientation(data).value_or(1);
  PictureLoadOptions stored = options;
  if (OrientationTransposes(orientation)) std::swap(stored.fitWidth, stored.fitHeight);
  std::optional<Bitmap> picture = DecodeJpeg(data, stored);
  if (picture && orientation != 1) picture = Upright(*picture, orientation);
  return picture;
}

// A name without an extension: the format is recognised by its first bytes,
// among those the general loader knows.
std::optional<Bitmap> DecodeByContent(std::span<const uint8_t> data,
                                      const PictureLoadOptions& options) {
  switch (SniffPictureFormat(data)) {
    case PictureFormat::kJpeg: return DecodeUprightJpeg(data, options);
    case PictureFormat::kGif: return DecodeGif(data, options);
    case PictureFormat::kBmp: return DecodeBmp(data, options);
    case PictureFormat::kIco: return DecodeIco(data, options);
    case PictureFormat::kWmf: return DecodeWmf(data, options);
    default: return std::nullopt;
  }
}

std::optional<Bitmap> Decode(std::span<const uint8_t> data, const std::string& extension,
                             const PictureLoadOptions& options) {
  if (data.empty()) return std::nullopt;
  const std::string ext = PathExtension(extension);
  if (ext == ".jpg" || ext == ".jpeg") return DecodeUprightJpeg(data, options);
  if (ext == ".gif") return DecodeGif(data, options);
  if (options.decoders == PictureDecoders::kGeneral) {
    if (ext == ".ico") return DecodeIco(data, options);
    if (ext == ".wmf") return DecodeWmf(data, options);
    // Enhanced metafiles have no renderer on this platform.
    if (ext == ".emf") return std::nullopt;
    if (ext.empty()) return DecodeByContent(data, options);
  }
  return DecodeBmp(data, options);
}

// No picture file is this large; reading it would only exhaust memory.
constexpr uintmax_t kMaxPictureFileBytes = uintmax_t{1} << 30;

enum class ReadResult { kOk, kMissing, kTooLarge };

// Reads a whole regular file.
ReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  // Through the platform's files: paths with either separator, and names
  // beyond ASCII on every system.
  std::unique_ptr<InputFile> file = InputFile::Open(path);
  if (!file) return ReadResult::kMissing;
  const int64_t size = file->Size();
  if (size < 0) return ReadResult::kMissing;
  if (static_cast<uint64_t>(size) > kMaxPictureFileBytes) return ReadResult::kTooLarge;
  out.resize(static_cast<size_t>(size));
  if (size > 0 && !file->ReadAt(0, out.data(), out.size())) return ReadResult::kMissing;
  return ReadResult::kOk;
}

}  // namespace

std::string PathExtension(const std::string& path) {
  // Paths are built with either separator.
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

bool IsJpegFile(const std::string& path) {
  const std::string ext = PathExtension(path);
  return ext == ".jpg" || ext == ".jpeg";
}

bool IsGifFile(const std::string& path) { return PathExtension(path) == ".gif"; }

std::optional<Bitmap> LoadPictureMemory(std::span<const uint8_t> data, const std::string& extension,
                                        PictureError* error, const PictureLoadOptions& options) {
  std::optional<Bitmap> bitmap = Decode(data, extension, options);
  if (error) *error = bitmap ? PictureError::kNone : PictureError::kUndecodable;
  return bitmap;
}

std::optional<Bitmap> LoadPictureFile(const std::string& path, PictureError* error,
                                      const PictureLoadOptions& options) {
  std::vector<uint8_t> data;
  const ReadResult read = ReadWholeFile(path, data);
  if (read != ReadResult::kOk) {
    if (error) {
      *error = read == ReadResult::kMissing ? PictureError::kMissing : PictureError::kUndecodable;
    }
    return std::nullopt;
  }
  return LoadPictureMemory(data, PathExtension(path), error, options);
}

}  // namespace ls
