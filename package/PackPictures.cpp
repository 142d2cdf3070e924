#include "package/PackPictures.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "package/PackageWriter.h"
#include "platform/graphics/Orientation.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PictureConvert.h"

namespace ls {

namespace {

// JPEG written by pack: high enough that a second generation shows no loss
// at screen size.
constexpr int kJpegQuality = 92;
// Pictures with at most this many colours are kept exact, as bitmaps.
constexpr int kPaletteColours = 256;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

const char* FormatName(PictureFormat f) {
  switch (f) {
    case PictureFormat::kJpeg: return "JPEG";
    case PictureFormat::kGif: return "GIF";
    case PictureFormat::kBmp: return "Windows bitmap";
    case PictureFormat::kIco: return "icon";
    case PictureFormat::kWmf: return "metafile";
    case PictureFormat::kPng: return "PNG";
    case PictureFormat::kWebp: return "WebP";
    case PictureFormat::kTiff: return "TIFF";
    case PictureFormat::kUnknown: break;
  }
  return "picture";
}

// Whether the player's loader for `role` reads a file of this format.
bool PlayerReads(PictureFormat f, PictureRole role) {
  if (f == PictureFormat::kJpeg || f == PictureFormat::kGif || f == PictureFormat::kBmp) return true;
  return role == PictureRole::kGeneral && (f == PictureFormat::kIco || f == PictureFormat::kWmf);
}

// Whether an extension names the format (the player chooses its decoder by
// it). A name without one goes to the bitmap loader of the slides and is
// recognised by its content elsewhere.
bool ExtensionNames(const std::string& ext, PictureFormat f, PictureRole role) {
  if (ext.empty()) return role == PictureRole::kGeneral || f == PictureFormat::kBmp;
  if (f == PictureFormat::kJpeg) return ext == ".jpg" || ext == ".jpeg";
  return ext == PictureFormatExtension(f);
}

// Extensions the player itself reads by name (and names without one): a file
// under one of them whose content is no known picture is packed as it is (the
// show skips it).
bool PlayerExtension(const std::string& ext, PictureRole role) {
  if (ext.empty() || ext == ".jpg" || ext == ".jpeg" || ext == ".gif" || ext == ".bmp") return true;
  return role == PictureRole::kGeneral && (ext == ".ico" || ext == ".wmf" || ext == ".emf");
}

// The size that fits (w, h) into the rules' box, proportions kept; nothing
// when it fits already.
std::optional<PictureDimensions> FittedSize(int w, int h, const PictureRules& rules) {
  if (rules.maxWidth <= 0 || rules.maxHeight <= 0) return std::nullopt;
  if (w <= rules.maxWidth && h <= rules.maxHeight) return std::nullopt;
  const double scale = std::min(static_cast<double>(rules.maxWidth) / w,
                                static_cast<double>(rules.maxHeight) / h);
  return PictureDimensions{std::max(1, static_cast<int>(std::lround(w * scale))),
                           std::max(1, static_cast<int>(std::lround(h * scale)))};
}

Bitmap Scaled(const std::string& path, const Bitmap& picture, const PictureDimensions& to) {
  std::optional<Bitmap> scaled = ScalePicture(picture, to.width, to.height);
  if (!scaled) throw PackError(path + ": cannot scale the picture to " + SizeText(to.width, to.height));
  return std::move(*scaled);
}

void WriteJpeg(const std::string& path, const Bitmap& picture, PackedPicture& out) {
  std::optional<std::vector<uint8_t>> jpeg = EncodeJpeg(picture, kJpegQuality);
  if (!jpeg) throw PackError(path + ": cannot write the picture as JPEG");
  out.bytes = std::move(*jpeg);
  out.type = ".jpg";
  out.rewritten = true;
}

void WriteBmp(const Bitmap& picture, PackedPicture& out) {
  out.bytes = EncodeBmp(picture);
  out.type = ".bmp";
  out.rewritten = true;
}

// A picture the player cannot show: decoded by any decoder there is, scaled
// when asked, and written as a bitmap (exact) or as JPEG (photographs).
void Convert(const std::string& path, const std::vector<uint8_t>& data, PictureFormat format,
             const PictureRules& rules, PackedPicture& out) {
  std::optional<DecodedPicture> decoded = DecodeAnyPicture(data, rules.background);
  if (!decoded) {
    // Metafiles need the size from their own header, which our loader reads.
    PictureLoadOptions options;
    options.background = rules.background;
    if (std::optional<Bitmap> b = LoadPictureMemory(data, PictureFormatExtension(format), nullptr, options))
      decoded = DecodedPicture{std::move(*b), false};
  }
  if (!decoded) {
    throw PackError(path + ": not a picture any installed decoder reads; give it as JPEG, GIF or BMP");
  }
  const Bitmap& picture = decoded->picture;
  const bool exact = decoded->transparent || CountColours(picture, kPaletteColours) <= kPaletteColours;
  std::string note = BaseName(path) + ": " + FormatName(format) + " converted to ";
  Bitmap result = picture;
  if (const auto to = FittedSize(picture.Width(), picture.Height(), rules)) {
    result = Scaled(path, picture, *to);
  }
  if (exact) {
    WriteBmp(result, out);
    note += decoded->transparent ? "BMP (transparent parts over the background colour)"
                                 : "BMP (at most 256 colours)";
  } else {
    WriteJpeg(path, result, out);
    note += "JPEG (quality " + std::to_string(kJpegQuality) + ")";
  }
  if (result.Width() != picture.Width() || result.Height() != picture.Height())
    note += ", scaled from " + SizeText(picture.Width(), picture.Height()) + " to " +
            SizeText(result.Width(), result.Height());
  out.notes.push_back(note);
}

// A JPEG larger than the box: decoded at a reduced scale where it can be,
// upright, scaled with filtering and written again.
bool ShrinkJpeg(const std::string& path, const std::vector<uint8_t>& data,
                const PictureRules& rules, PackedPicture& out) {
  std::optional<PictureDimensions> stored = JpegStoredSize(data);
  if (!stored) return false;
  const int orientation = JpegExifOrientation(data).value_or(1);
  PictureDimensions upright = *stored;
  if (OrientationTransposes(orientation)) std::swap(upright.width, upright.height);
  const std::optional<PictureDimensions> to = FittedSize(upright.width, upright.height, rules);
  if (!to) return false;
  PictureLoadOptions options;
  options.fitWidth = to->width;
  options.fitHeight = to->height;
  std::optional<Bitmap> picture = LoadPictureMemory(data, ".jpg", nullptr, options);
  if (!picture) return false;  // damaged: packed as it is, as the player would meet it
  WriteJpeg(path, Scaled(path, *picture, *to), out);
  out.notes.push_back(BaseName(path) + ": scaled from " + SizeText(upright.width, upright.height) +
                      " to " + SizeText(to->width, to->height));
  return true;
}

// A picture the player reads, larger than the box.
bool ShrinkOther(const std::string& path, const std::vector<uint8_t>& data, PictureFormat format,
                 const PictureRules& rules, PackedPicture& out) {
  if (rules.maxWidth <= 0 || rules.maxHeight <= 0) return false;
  PictureLoadOptions options;
  options.background = rules.background;
  std::optional<Bitmap> picture = LoadPictureMemory(data, PictureFormatExtension(format), nullptr, options);
  if (!picture) return false;
  const auto to = FittedSize(picture->Width(), picture->Height(), rules);
  if (!to) return false;
  const bool exact = CountColours(*picture, kPaletteColours) <= kPaletteColours;
  const Bitmap scaled = Scaled(path, *picture, *to);
  if (exact) WriteBmp(scaled, out);
  else WriteJpeg(path, scaled, out);
  out.notes.push_back(BaseName(path) + ": scaled from " + SizeText(picture->Width(), picture->Height()) +
                      " to " + SizeText(to->width, to->height) + " (" + out.type + ")");
  return true;
}

}  // namespace

PackedPicture PreparePicture(const std::string& path, const std::vector<uint8_t>& data,
                             PictureRole role, const PictureRules& rules) {
  PackedPicture out;
  const std::string ext = PathExtension(path);
  const PictureFormat format = SniffPictureFormat(data);
  out.type = ext.empty() ? "" : path.substr(path.size() - ext.size());
  if (format == PictureFormat::kUnknown && PlayerExtension(ext, role)) return out;
  if (!PlayerReads(format, role)) {
    Convert(path, data, format, rules, out);
    return out;
  }
  if (!ExtensionNames(ext, format, role)) {
    out.type = PictureFormatExtension(format);
    out.notes.push_back(BaseName(path) + ": its content is " + FormatName(format) + "; packed as " +
                        out.type);
  }
  if (format == PictureFormat::kJpeg) {
    if (ShrinkJpeg(path, data, rules, out)) return out;
    const int orientation = JpegExifOrientation(data).value_or(1);
    if (orientation == 1) return out;
    if (std::optional<std::vector<uint8_t>> upright = UprightJpegLossless(data)) {
      out.bytes = std::move(*upright);
      out.rewritten = true;
      out.notes.push_back(BaseName(path) + ": turned upright without loss (EXIF orientation " +
                          std::to_string(orientation) + ")");
      return out;
    }
    // Data the lossless transform refuses: written again from what the
    // player's own decoder reads, if it reads anything.
    if (std::optional<Bitmap> picture = LoadPictureMemory(data, ".jpg")) {
      WriteJpeg(path, *picture, out);
      out.notes.push_back(BaseName(path) + ": turned upright and written again (EXIF orientation " +
                          std::to_string(orientation) + ")");
    }
    return out;
  }
  ShrinkOther(path, data, format, rules, out);
  return out;
}

}  // namespace ls
