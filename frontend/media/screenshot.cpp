#include "media/screenshot.hpp"

#include <cstring>
#include <vector>

#include "media/png_file.hpp"

namespace frontend {

void write_screenshot(const pc98::MachineState& state, const std::filesystem::path& path, int scale,
                      PictureShape shape) {
  std::vector<pc98::Rgb> picture;
  render_shaped(state, shape, picture);
  static_assert(sizeof(pc98::Rgb) == 3);
  const int picture_height = shape_height(shape);
  if (scale == 1) {
    write_png(path, &picture[0].red, pc98::kScreenWidth, picture_height);
    return;
  }
  const int width = pc98::kScreenWidth * scale, height = picture_height * scale;
  std::vector<uint8_t> enlarged(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    uint8_t* line = &enlarged[size_t(y) * width * 3];
    const pc98::Rgb* source = &picture[size_t(y / scale) * pc98::kScreenWidth];
    for (int x = 0; x < width; ++x) std::memcpy(line + x * 3, &source[x / scale], 3);
  }
  write_png(path, enlarged.data(), width, height);
}

}  // namespace frontend
