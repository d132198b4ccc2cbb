// Pictures in through Imlib2: PNG, JPEG, GIF, BMP, WebP, TIFF and whatever
// else its loaders read, by their content. Its progress callback refuses a
// picture too large to load as soon as the loader knows the size, and a JPEG
// is refused before decoding when it holds more scans than a picture needs.
#include <Imlib2.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/failure.hpp"
#include "files/whole_file.hpp"
#include "media/jpeg_scans.hpp"
#include "media/picture_image.hpp"

namespace frontend {
namespace {

constexpr int kMostJpegScans = 64;  // a real picture has about ten
constexpr size_t kMostPictureFileBytes = size_t(512) << 20;

bool too_large(long width, long height) {
  return width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
         width * height > kMaxPicturePixels;
}

std::string too_large_message(const std::filesystem::path& path, long width, long height) {
  return path.string() + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, too large to load";
}

// The size of the picture being loaded, as the loader reports it; a load
// stops at its first report when the picture is too large.
struct LoadWatch {
  long width = 0, height = 0;
  bool refused = false;
};
LoadWatch load_watch;

int watch_load(Imlib_Image image, char, int, int, int, int) {
  Imlib_Image current = imlib_context_get_image();
  imlib_context_set_image(image);
  load_watch.width = imlib_image_get_width(), load_watch.height = imlib_image_get_height();
  imlib_context_set_image(current);
  load_watch.refused = too_large(load_watch.width, load_watch.height);
  return load_watch.refused ? 0 : 1;
}

// A regular file only: a FIFO or device would keep the loader waiting.
void check_regular_file(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw Failure(FailureKind::bad_input, path.string(), std::string("cannot open the file: ") + std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    throw Failure(FailureKind::bad_input, path.string(),
                  S_ISDIR(status.st_mode) ? "cannot open the file: Is a directory"
                                          : "cannot open the file: not a regular file");
}

void check_jpeg_layout(const std::filesystem::path& path) {
  char start[3] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  const size_t got = file ? std::fread(start, 1, sizeof start, file) : 0;
  if (file) std::fclose(file);
  if (got < 3 || start[0] != '\xFF' || start[1] != '\xD8' || start[2] != '\xFF') return;
  const std::string bytes =
      read_whole_file(path, {.max_bytes = kMostPictureFileBytes, .kind = FailureKind::bad_input, .what = "the picture"});
  const JpegLayout layout = jpeg_layout(bytes);
  if (layout.scans > kMostJpegScans)
    throw Failure(FailureKind::bad_input, path.string() + ": the JPEG picture is damaged (more scans than a picture " +
                                              "needs: " + std::to_string(layout.scans) + ")");
  if (!layout.complete) throw Failure(FailureKind::bad_input, path.string() + ": the JPEG picture is cut short");
}

std::string load_error(int error) {
  if (error == IMLIB_ERR_NO_LOADER) return "not a picture of a known format (PNG, JPEG, GIF, BMP, WebP, …)";
  if (error == IMLIB_ERR_BAD_IMAGE) return "the picture is damaged or cut short";
  if (error > 0) return std::string("cannot read the picture: ") + std::strerror(error);
  return std::string("cannot read the picture (") + imlib_strerror(error) + ")";
}

}  // namespace

RgbImage decode_picture(const std::filesystem::path& path) {
  check_regular_file(path);
  check_jpeg_layout(path);
  load_watch = {};
  imlib_context_set_progress_function(watch_load);
  imlib_context_set_progress_granularity(1);
  Imlib_Image image = imlib_load_image_without_cache(path.c_str());
  const int error = imlib_get_error();
  imlib_context_set_progress_function(nullptr);
  if (load_watch.refused) {
    if (image) imlib_context_set_image(image), imlib_free_image();
    throw Failure(FailureKind::bad_input, too_large_message(path, load_watch.width, load_watch.height));
  }
  if (!image) throw Failure(FailureKind::bad_input, path.string() + ": " + load_error(error));
  imlib_context_set_image(image);
  const int width = imlib_image_get_width(), height = imlib_image_get_height();
  const uint32_t* argb = too_large(width, height) ? nullptr : imlib_image_get_data_for_reading_only();
  if (!argb) {
    imlib_free_image();
    throw Failure(FailureKind::bad_input, too_large(width, height) ? too_large_message(path, width, height)
                                                                    : path.string() + ": the picture is damaged");
  }
  const bool alpha = imlib_image_has_alpha();
  RgbImage picture{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  for (size_t pixel = 0; pixel < size_t(width) * height; ++pixel) {
    const uint32_t value = argb[pixel];
    const unsigned opacity = alpha ? value >> 24 : 255;
    for (int channel = 0; channel < 3; ++channel) {  // red, green, blue, laid over black
      const unsigned level = (value >> (16 - 8 * channel)) & 0xFF;
      picture.rgb[pixel * 3 + channel] = static_cast<uint8_t>((level * opacity + 127) / 255);
    }
  }
  imlib_free_image();
  return picture;
}

}  // namespace frontend
