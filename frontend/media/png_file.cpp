#include "media/png_file.hpp"

#include <png.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"

namespace frontend {
namespace {

// A PNG of the pixels given, made in memory by libpng's simplified writer;
// `colormap` (RGB, image.colormap_entries of them) for a paletted one.
std::vector<uint8_t> encode(png_image& image, const uint8_t* pixels, const uint8_t* colormap,
                            const std::string& what) {
  image.version = PNG_IMAGE_VERSION;
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  bool encoded = png_image_write_get_memory_size(image, size, 0, pixels, 0, colormap);
  if (encoded) {
    bytes.resize(size);
    encoded = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap);
  }
  if (!encoded) throw Failure(FailureKind::bad_input, what + ": cannot make the PNG picture: " + image.message);
  bytes.resize(size);
  return bytes;
}

// The PNG is made in memory and handed to the one writer, so that it reaches
// its name whole or not at all.
void write_with_format(const std::filesystem::path& path, const uint8_t* pixels, int width, int height,
                       png_uint_32 format) {
  png_image image{};
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  write_whole_file(path, encode(image, pixels, nullptr, display_name(path)));
}

// The picture as a palette and an index a pixel, when it has at most 256
// colours: colours enter the palette as they are met, found again through a
// small open-addressed table.
std::optional<PalettedImage> as_paletted(const uint8_t* rgb, int width, int height) {
  constexpr uint32_t kEmpty = ~0u;
  std::array<uint32_t, 1024> keys;  // colour << 8 | index
  keys.fill(kEmpty);
  PalettedImage image{width, height, std::vector<uint8_t>(size_t(width) * height), {}};
  uint32_t last_colour = kEmpty;
  uint8_t last_index = 0;
  for (size_t pixel = 0; pixel < image.indices.size(); ++pixel) {
    const uint8_t* p = rgb + pixel * 3;
    const uint32_t colour = uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
    if (colour != last_colour) {
      size_t slot = (colour * 2654435761u) >> 22;
      while (keys[slot] != kEmpty && keys[slot] >> 8 != colour) slot = (slot + 1) % keys.size();
      if (keys[slot] == kEmpty) {
        if (image.palette.size() == 256) return std::nullopt;
        keys[slot] = colour << 8 | uint32_t(image.palette.size());
        image.palette.push_back({p[0], p[1], p[2]});
      }
      last_colour = colour;
      last_index = uint8_t(keys[slot]);
    }
    image.indices[pixel] = last_index;
  }
  return image;
}

}  // namespace

void write_png(const std::filesystem::path& path, const uint8_t* rgb, int width, int height) {
  if (const std::optional<PalettedImage> paletted = as_paletted(rgb, width, height)) {
    write_whole_file(path, paletted_png(*paletted));
    return;
  }
  write_with_format(path, rgb, width, height, PNG_FORMAT_RGB);
}

void write_grey_png(const std::filesystem::path& path, const uint8_t* grey, int width, int height) {
  write_with_format(path, grey, width, height, PNG_FORMAT_GRAY);
}

std::vector<uint8_t> paletted_png(const PalettedImage& paletted) {
  static_assert(sizeof(pc98::Rgb) == 3);
  png_image image{};
  image.width = static_cast<png_uint_32>(paletted.width);
  image.height = static_cast<png_uint_32>(paletted.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(paletted.palette.size());
  return encode(image, paletted.indices.data(), &paletted.palette[0].red, "a paletted picture");
}

PalettedImage read_paletted_png(std::span<const uint8_t> png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    throw Failure(FailureKind::bad_input, std::string("not a PNG picture (") + image.message + ")");
  std::unique_ptr<png_image, void (*)(png_image*)> guard(&image, png_image_free);
  if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0)
    throw Failure(FailureKind::bad_input, "not a paletted PNG picture");
  image.format = PNG_FORMAT_RGB_COLORMAP;
  PalettedImage paletted{int(image.width), int(image.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(image)),
                         std::vector<pc98::Rgb>(PNG_IMAGE_COLORMAP_SIZE(image) / 3)};
  if (!png_image_finish_read(&image, nullptr, paletted.indices.data(), 0, &paletted.palette[0].red))
    throw Failure(FailureKind::bad_input, std::string("a damaged PNG picture (") + image.message + ")");
  paletted.palette.resize(image.colormap_entries);
  return paletted;
}

}  // namespace frontend
