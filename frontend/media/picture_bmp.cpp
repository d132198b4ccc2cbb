// BMP through stb_image (Debian's libstb-dev), compiled here with its BMP
// reader alone, so that none of its other readers can be reached: Debian has
// no library of BMP alone, and the others that read it (gdk-pixbuf,
// SDL_image, FreeImage, Leptonica) are frameworks of loaders of their own.
// It reads uncompressed BMPs of 1 to 32 bits, with bit fields and the V4 and
// V5 headers, top-down or bottom-up; run-length-compressed ones are refused.
// Before it decodes, the header's size is checked and the file must hold all
// the rows it claims (stb_image would read a file cut short as black).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 20000
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "files/failure.hpp"
#include "media/picture_formats.hpp"

namespace frontend {
namespace {

static_assert(STBI_MAX_DIMENSIONS == kMaxPictureSide);

uint32_t little_endian(std::string_view bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + size_t(i)]);
  return value;
}

// The fields of the file header and of the info header that fix where the
// rows lie and how long they are.
struct BmpLayout {
  int64_t width, height;  // the height without its sign (negative: top-down)
  uint64_t rows_at, row_bytes;
  uint32_t compression;
};

BmpLayout layout(const PictureFile& file) {
  const std::string_view bytes = file.view();
  if (bytes.size() < 26) throw Failure(FailureKind::bad_input, file.name + ": the BMP picture is cut short");
  const uint32_t header = little_endian(bytes, 14, 4);
  const bool core = header == 12;  // OS/2 1.x: 16-bit sizes
  if (!core && bytes.size() < 34) throw Failure(FailureKind::bad_input, file.name + ": the BMP picture is cut short");
  BmpLayout at{};
  at.width = core ? int64_t(little_endian(bytes, 18, 2)) : int64_t(int32_t(little_endian(bytes, 18, 4)));
  const int64_t height = core ? int64_t(little_endian(bytes, 20, 2)) : int64_t(int32_t(little_endian(bytes, 22, 4)));
  at.height = height < 0 ? -height : height;
  const uint32_t bits = little_endian(bytes, core ? 24 : 28, 2);
  at.compression = core ? 0 : little_endian(bytes, 30, 4);
  at.rows_at = little_endian(bytes, 10, 4);
  at.row_bytes = (uint64_t(std::max<int64_t>(at.width, 0)) * bits + 31) / 32 * 4;
  return at;
}

}  // namespace

PictureSize bmp_size(const PictureFile& file) {
  const BmpLayout at = layout(file);
  return {int(at.width), int(std::min<int64_t>(at.height, INT32_MAX))};
}

RgbImage decode_bmp(const PictureFile& file) {
  const BmpLayout at = layout(file);
  check_picture_size(file.name, at.width, at.height);
  if (at.compression == 1 || at.compression == 2)
    damaged(file, "BMP", "run-length compressed, which is not read here");
  if (at.compression != 3 && at.compression != 0) damaged(file, "BMP", "its compression is not read here");
  if (at.rows_at + at.row_bytes * uint64_t(at.height) > file.bytes.size())
    throw Failure(FailureKind::bad_input, file.name + ": the BMP picture is cut short");

  int width = 0, height = 0, channels = 0;
  const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()), int(file.bytes.size()), &width,
                            &height, &channels, 0),
      stbi_image_free);
  if (!pixels) damaged(file, "BMP", stbi_failure_reason());
  check_picture_size(file.name, width, height);
  const size_t count = size_t(width) * height;
  RgbImage picture{width, height, PixelBytes(count * 3)};
  const stbi_uc* from = pixels.get();
  for (size_t pixel = 0; pixel < count; ++pixel, from += channels) {
    const unsigned opacity = channels == 4 ? from[3] : 255;
    for (int i = 0; i < 3; ++i) picture.rgb[3 * pixel + i] = over_black(from[i], opacity);
  }
  return picture;
}

}  // namespace frontend
