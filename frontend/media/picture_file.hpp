// A picture file's bytes, read once, for the picture gate to check and decode:
// what is checked is what is decoded.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "media/picture_image.hpp"

namespace frontend {

enum class PictureUse {
  screen,      // PNG, JPEG, GIF (its first picture), BMP and WebP (its first frame)
  rule_image,  // those, and binary PGM and PPM
};

struct PictureFile {
  std::string name;   // for messages: the path as given, or "standard input"
  std::string bytes;

  std::string_view view() const { return bytes; }
};

// Larger files are refused before they are read: eight bytes for each pixel
// a picture may have is more than any of the formats read needs.
inline constexpr size_t kMaxPictureFileBytes = size_t(kMaxPicturePixels) * 8 + (size_t(1) << 20);

// The file as a picture's bytes: a regular file only (a directory, FIFO or
// device is refused at once, without waiting on it), read whole within the
// limit; "-" reads standard input to its end, within the same limit, unless
// it is a terminal. Its first bytes are judged first: what is no picture of
// a format read for `use` is refused as the gate refuses it, without reading
// on. Throws Failure (bad input) naming the file and why.
PictureFile read_picture_file(const std::filesystem::path& path, PictureUse use);

}  // namespace frontend
