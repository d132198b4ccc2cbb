#include "media/screenshot.hpp"

#include <cstring>
#include <vector>

#include "pc98/monitor.hpp"
#include "media/png_file.hpp"
#include "text/text_font_loader.hpp"

namespace frontend {

void write_screenshot(const pc98::MachineState& state, const std::filesystem::path& path, int scale) {
  std::vector<pc98::Rgb> screen(pc98::kScreenPixels);
  pc98::render_screen(state, text_font(), pc98::ScreenPixels(screen.data(), pc98::kScreenPixels));
  static_assert(sizeof(pc98::Rgb) == 3);
  if (scale == 1) {
    write_png(path, &screen[0].red, pc98::kScreenWidth, pc98::kScreenHeight);
    return;
  }
  const int width = pc98::kScreenWidth * scale, height = pc98::kScreenHeight * scale;
  std::vector<uint8_t> enlarged(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    uint8_t* line = &enlarged[size_t(y) * width * 3];
    const pc98::Rgb* source = &screen[size_t(y / scale) * pc98::kScreenWidth];
    for (int x = 0; x < width; ++x) std::memcpy(line + x * 3, &source[x / scale], 3);
  }
  write_png(path, enlarged.data(), width, height);
}

}  // namespace frontend
