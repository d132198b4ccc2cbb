// Inside the picture gate: the formats it reads, how the first bytes tell
// them apart, and each format's reader (picture_png.cpp, picture_jpeg.cpp, …).
// Every reader gives the size from the header alone first, then decodes,
// checking the size again and the work as it goes, and throws Failure (bad
// input) "NAME: …" for anything it cannot take.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "media/picture_file.hpp"
#include "media/picture_gate.hpp"
#include "media/picture_image.hpp"

namespace frontend {

enum class PictureFormat { png, jpeg, gif, bmp, webp, pgm, ppm, other };

// The format of the bytes, judged by their first kSniffedBytes alone; for
// other, `looks_like` names what they seem to be instead ("an SVG drawing",
// "xz-compressed data", …), or is empty.
struct Sniffed {
  PictureFormat format;
  std::string looks_like;
};
inline constexpr size_t kSniffedBytes = 4096;
Sniffed sniff_picture(std::string_view bytes);

// The format of a file whose first bytes (kSniffedBytes, or all it holds)
// are `head`, when the gate takes it for `use`; else throws the gate's
// refusal, naming the file `name`.
PictureFormat taken_format(const std::string& name, std::string_view head, PictureUse use);

struct PictureSize {
  int width, height;
};

PictureSize png_size(const PictureFile& file);
RgbImage decode_png(const PictureFile& file);

PictureSize jpeg_size(const PictureFile& file);
RgbImage decode_jpeg(const PictureFile& file, int most_reduction);

PictureSize gif_size(const PictureFile& file);
RgbImage decode_gif(const PictureFile& file);

PictureSize webp_size(const PictureFile& file);
RgbImage decode_webp(const PictureFile& file);

PictureSize bmp_size(const PictureFile& file);
RgbImage decode_bmp(const PictureFile& file);

PictureSize pnm_size(const PictureFile& file);
RgbImage decode_ppm(const PictureFile& file);
GreyImage decode_pgm(const PictureFile& file);

// A level under an opacity, laid over black.
inline uint8_t over_black(unsigned level, unsigned opacity) { return uint8_t((level * opacity + 127) / 255); }

// "NAME: the FORMAT picture is damaged (WHY)".
[[noreturn]] void damaged(const PictureFile& file, const char* format, const std::string& why);

}  // namespace frontend
