#include "media/png_file.hpp"

#include <png.h>

#include <cstdio>
#include <string>

#include "files/failure.hpp"
#include "media/picture_image.hpp"

namespace frontend {
namespace {

void write_with_format(const std::filesystem::path& path, const uint8_t* pixels, int width, int height,
                       png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  // "-" is standard output.
  const bool written = path == "-" ? png_image_write_to_stdio(&image, stdout, 0, pixels, 0, nullptr) &&
                                         std::fflush(stdout) == 0
                                   : png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr);
  if (!written)
    throw Failure(FailureKind::bad_input, path.string() + ": cannot write the PNG file (" + image.message + ")");
}

}  // namespace

void write_png(const std::filesystem::path& path, const uint8_t* rgb, int width, int height) {
  write_with_format(path, rgb, width, height, PNG_FORMAT_RGB);
}

void write_grey_png(const std::filesystem::path& path, const uint8_t* grey, int width, int height) {
  write_with_format(path, grey, width, height, PNG_FORMAT_GRAY);
}

}  // namespace frontend
