// Pictures in the browser's build, which has no Imlib2: the page turns
// whatever picture the browser can read into a PNG, read here with libpng,
// any transparency laid over black as the native decoder lays it.
#include <png.h>

#include <memory>
#include <string>

#include "files/failure.hpp"
#include "media/picture_image.hpp"

namespace frontend {
namespace {

bool too_large(long width, long height) {
  return width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels;
}

}  // namespace

RgbImage decode_picture(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw Failure(FailureKind::bad_input, path.string() + ": not a picture the page can read (" + image.message + ")");
  std::unique_ptr<png_image, void (*)(png_image*)> guard(&image, png_image_free);
  if (too_large(image.width, image.height))
    throw Failure(FailureKind::bad_input, path.string() + ": " + std::to_string(image.width) + " x " +
                                              std::to_string(image.height) + " pixels is too large a picture");
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    throw Failure(FailureKind::bad_input, path.string() + ": the picture is damaged (" + image.message + ")");
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  RgbImage picture{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel) {
    const unsigned opacity = rgba[pixel * 4 + 3];
    for (int channel = 0; channel < 3; ++channel)
      picture.rgb[pixel * 3 + channel] = static_cast<uint8_t>((rgba[pixel * 4 + channel] * opacity + 127) / 255);
  }
  return picture;
}

}  // namespace frontend
