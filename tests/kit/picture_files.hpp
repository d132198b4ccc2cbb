// Pictures made for the tests, the page's tests and the benchmarks, each with
// its own format's library (libpng, libjpeg, giflib, libwebp) or by hand
// (BMP), as bytes: one of each kind the picture gate reads, and files of the
// kinds it must refuse. `velca_test_pictures` writes them as files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "media/picture_image.hpp"

namespace testing_support {

// Smooth gradients under fine noise: thousands of colours, as in a photo.
frontend::RgbImage photo_like(int width, int height);

struct JpegOptions {
  int quality = 90;
  bool progressive = false;
  bool grey = false;
};
std::string jpeg_bytes(const frontend::RgbImage& image, JpegOptions options = {});

// Through libpng: 8-bit RGB, or the kinds below.
std::string png_bytes(const frontend::RgbImage& image);
// 256 colours of a 6 x 6 x 6 cube and greys, the darkest eight of them half transparent.
std::string paletted_png_bytes(const frontend::RgbImage& image);
// 16 bits a sample, each low byte noise: only the high byte shows.
std::string deep_png_bytes(const frontend::RgbImage& image);
// RGBA, interlaced (Adam7), opacity falling from left to right.
std::string interlaced_alpha_png_bytes(const frontend::RgbImage& image);

// Two frames on a logical screen a little larger than the first, which
// stands at (3, 2), one of its colours transparent; the second frame is
// another picture.
std::string animated_gif_bytes(const frontend::RgbImage& first);

std::string lossless_webp_bytes(const frontend::RgbImage& image);  // with alpha: opacity falling down the picture
std::string lossy_webp_bytes(const frontend::RgbImage& image, int quality = 80);
// Two frames, the first at (4, 2) on a larger canvas.
std::string animated_webp_bytes(const frontend::RgbImage& first);

// 24 bits, bottom-up; 32 bits with bit fields (V5 header, alpha mask), top-down.
std::string bmp24_bytes(const frontend::RgbImage& image);
std::string bmp32_bytes(const frontend::RgbImage& image, uint8_t alpha);

// A named sample of each kind read, small enough for a test.
struct NamedPicture {
  std::string name;  // the file's name, e.g. "progressive.jpg"
  std::string bytes;
};
std::vector<NamedPicture> accepted_samples();

// Files that must be refused: what the attacker tried, built small.
std::vector<NamedPicture> refused_samples();

}  // namespace testing_support
