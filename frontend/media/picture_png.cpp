// PNG through libspng, from the bytes in memory: its limits refuse a picture
// larger than allowed from the header, and bound the ancillary chunks it
// keeps as it reads: what they and their decompression may take, and their
// number (libspng's own limit of 1000).
// Samples are taken as they stand (no gamma); 16-bit ones by their high byte.
#include <spng.h>

#include <memory>

#include "files/failure.hpp"
#include "media/picture_formats.hpp"

namespace frontend {
namespace {

constexpr size_t kMostChunkBytes = size_t(8) << 20;    // any one ancillary chunk
constexpr size_t kMostChunkCache = size_t(16) << 20;   // all of them together

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

void check(const PictureFile& file, int error) {
  if (error == 0) return;
  if (error == SPNG_ECHUNK_LIMITS) damaged(file, "PNG", "more or larger chunks beside the picture than a picture needs");
  if (error == SPNG_IO_EOF || error == SPNG_EOF) throw Failure(FailureKind::bad_input, file.name + ": the PNG picture is cut short");
  damaged(file, "PNG", spng_strerror(error));
}

// A reader of the file; with `limited`, one that refuses a larger picture itself.
Context open(const PictureFile& file, bool limited) {
  Context context(spng_ctx_new(0));
  if (!context) throw Failure(FailureKind::machine, file.name + ": out of memory to read the PNG picture");
  if (limited) check(file, spng_set_image_limits(context.get(), kMaxPictureSide, kMaxPictureSide));
  check(file, spng_set_chunk_limits(context.get(), kMostChunkBytes, kMostChunkCache));
  check(file, spng_set_png_buffer(context.get(), file.bytes.data(), file.bytes.size()));
  return context;
}

}  // namespace

PictureSize png_size(const PictureFile& file) {
  const Context context = open(file, false);
  spng_ihdr header{};
  check(file, spng_get_ihdr(context.get(), &header));
  return {int(header.width), int(header.height)};
}

RgbImage decode_png(const PictureFile& file) {
  const Context context = open(file, true);
  spng_ihdr header{};
  check(file, spng_get_ihdr(context.get(), &header));
  check_picture_size(file.name, header.width, header.height);
  // Asking for the transparency chunk reads the chunks before the image.
  spng_trns transparency{};
  const int found = spng_get_trns(context.get(), &transparency);
  if (found != SPNG_ECHUNKAVAIL) check(file, found);
  const bool alpha = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || found == 0;
  const size_t pixels = size_t(header.width) * header.height;
  RgbImage picture{int(header.width), int(header.height), PixelBytes(pixels * (alpha ? 4 : 3))};
  check(file, spng_decode_image(context.get(), picture.rgb.data(), picture.rgb.size(),
                                alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8, alpha ? SPNG_DECODE_TRNS : 0));
  if (alpha) {  // each RGBA pixel laid over black into its RGB place, in place
    uint8_t* bytes = picture.rgb.data();
    for (size_t pixel = 0; pixel < pixels; ++pixel) {
      const uint8_t* rgba = bytes + 4 * pixel;
      const unsigned opacity = rgba[3];
      const uint8_t red = over_black(rgba[0], opacity), green = over_black(rgba[1], opacity),
                    blue = over_black(rgba[2], opacity);
      bytes[3 * pixel] = red, bytes[3 * pixel + 1] = green, bytes[3 * pixel + 2] = blue;
    }
    picture.rgb.resize(pixels * 3);
  }
  return picture;
}

}  // namespace frontend
