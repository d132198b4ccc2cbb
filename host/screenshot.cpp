/*
 * Has the monitor render a machine state into an RGB buffer and passes it to libpng's simplified
 * write interface, first repeating pixels by a whole factor when an enlargement is asked for.
 */
#include "screenshot.hpp"

#include <png.h>

#include <cstring>
#include <vector>

#include "pc98/monitor.hpp"
#include "picture_image.hpp"
#include "text_font_loader.hpp"

namespace host {

void write_png(const std::filesystem::path& path, const uint8_t* rgb, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // The zeros mean no conversion to 8 bits, as the samples already are, and a row stride worked
  // out from the width, so rows must be tightly packed.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr))
    throw PictureError(path.string() + ": cannot write the PNG file (" + image.message + ")");
}

void write_screenshot(const pc98::MachineState& state, const std::filesystem::path& path, int scale) {
  std::vector<pc98::Rgb> screen(pc98::kScreenPixels);
  pc98::render_screen(state, text_font(), pc98::ScreenPixels(screen.data(), pc98::kScreenPixels));
  // write_png takes the pixels as one run of bytes, which holds only while Rgb has no padding.
  static_assert(sizeof(pc98::Rgb) == 3);
  if (scale == 1) {
    write_png(path, &screen[0].red, pc98::kScreenWidth, pc98::kScreenHeight);
    return;
  }
  const int width = pc98::kScreenWidth * scale, height = pc98::kScreenHeight * scale;
  std::vector<uint8_t> enlarged(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    uint8_t* line = &enlarged[size_t(y) * width * 3];
    // Integer division repeats rows here and columns below: at scale 3, output pixels 3 to 5 all
    // come from source pixel 1.
    const pc98::Rgb* source = &screen[size_t(y / scale) * pc98::kScreenWidth];
    for (int x = 0; x < width; ++x) std::memcpy(line + x * 3, &source[x / scale], 3);
  }
  write_png(path, enlarged.data(), width, height);
}

}  // namespace host
