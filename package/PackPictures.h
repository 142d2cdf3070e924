#pragma once
// How `pack` writes a picture into a package so that every player of the
// format shows it as the author sees it: JPEG files upright, pictures of
// formats the player does not read converted, files whose extension names
// another format stored under the extension of their content, and large
// pictures scaled down when the author asks for it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace ls {

// The picture loader that the player uses for a medium.
enum class PictureRole {
  kSlide,    // slides and the preview image: JPEG, GIF, else Windows bitmap
  kGeneral,  // splash, background and banner: icons and metafiles as well
};

struct PictureRules {
  Pixel background = 0;  // what transparent pixels are composed over
  int maxWidth = 0;      // with maxHeight above 0: larger pictures are scaled to fit
  int maxHeight = 0;
};

struct PackedPicture {
  bool rewritten = false;      // false: the file's own bytes are packed
  std::vector<uint8_t> bytes;  // the bytes to pack when rewritten
  std::string type;            // the block's extension, with its dot
  std::vector<std::string> notes;  // one line for each change made
};

// Prepares the picture file at `path` (its bytes `data`). Throws PackError
// when the picture needs converting and no decoder reads it.
PackedPicture PreparePicture(const std::string& path, const std::vector<uint8_t>& data,
                             PictureRole role, const PictureRules& rules);

}  // namespace ls
