#include "media/png_file.hpp"

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/display_name.hpp"
#include "files/output_file.hpp"

namespace frontend {
namespace {

// The PNG is made in memory and handed to the one writer, so that it reaches
// its name whole or not at all.
void write_with_format(const std::filesystem::path& path, const uint8_t* pixels, int width, int height,
                       png_uint_32 format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  bool encoded = png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr);
  if (encoded) {
    bytes.resize(size);
    encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, nullptr);
  }
  if (!encoded)
    throw Failure(FailureKind::bad_input, display_name(path) + ": cannot make the PNG picture: " + image.message);
  bytes.resize(size);
  write_whole_file(path, bytes);
}

}  // namespace

void write_png(const std::filesystem::path& path, const uint8_t* rgb, int width, int height) {
  write_with_format(path, rgb, width, height, PNG_FORMAT_RGB);
}

void write_grey_png(const std::filesystem::path& path, const uint8_t* grey, int width, int height) {
  write_with_format(path, grey, width, height, PNG_FORMAT_GRAY);
}

}  // namespace frontend
