// The one gate through which every picture comes in, on the command line and
// in the page alike. The format is told by the content's first bytes, from a
// short list, whatever the name says; the width and height are read from the
// format's header and checked before any pixel memory is allocated; each
// format is decoded by its own library, called directly, from the bytes that
// were checked; no decoder writes a file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "media/picture_file.hpp"
#include "media/picture_image.hpp"

namespace frontend {

struct PictureHeader {
  const char* format;  // "PNG", "JPEG", …
  int width, height;
};

// The format and size from the file's first bytes and its header alone.
// Throws Failure (bad input): "NAME: not a picture … : it looks like an SVG
// drawing" for anything else, "the picture is W x H pixels, too large …",
// or what is wrong with a damaged header.
PictureHeader read_picture_header(const PictureFile& file, PictureUse use);

// The picture, decoded after the header's check. It may come out up to
// `most_reduction` (1, 2, 4 or 8) times smaller each way where its format
// decodes so at less cost (JPEG: libjpeg's scaled decoding). Throws Failure
// (bad input) as above, and for a picture that is damaged, cut short or asks
// for more work than a picture needs.
RgbImage decode_picture(const PictureFile& file, PictureUse use = PictureUse::screen, int most_reduction = 1);

// read_picture_file and decode_picture, for a screen picture.
RgbImage decode_picture(const std::filesystem::path& path);

// A rule image's luma, 16 bits a pixel.
struct GreyImage {
  int width = 0, height = 0;
  std::vector<uint16_t> level;
};

// PGM samples as they are; any other picture's 8-bit red, green and blue
// weighted 77, 151 and 29 (BT.601 in 257ths), so that a grey level g becomes
// 257 g, as a 16-bit PGM holds it.
GreyImage decode_grey_picture(const PictureFile& file);

}  // namespace frontend
