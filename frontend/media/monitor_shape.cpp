#include "media/monitor_shape.hpp"

#include "pc98/monitor.hpp"
#include "text/text_font_loader.hpp"

namespace frontend {
namespace {

// Six monitor lines span five screen lines: in sixths of a screen line, monitor
// line j covers [5j, 5j + 5) and screen line i covers [6i, 6i + 6).
constexpr int kScreenLinesPerGroup = 5, kMonitorLinesPerGroup = 6;
static_assert(pc98::kScreenHeight * kMonitorLinesPerGroup == kMonitorHeight * kScreenLinesPerGroup);

}  // namespace

int shape_height(PictureShape shape) { return shape == PictureShape::monitor ? kMonitorHeight : pc98::kScreenHeight; }

std::vector<pc98::Rgb> monitor_shape(std::span<const pc98::Rgb> screen) {
  constexpr int width = pc98::kScreenWidth;
  std::vector<pc98::Rgb> shaped(size_t(width) * kMonitorHeight);
  for (int line = 0; line < kMonitorHeight; ++line) {
    const int low = line * kScreenLinesPerGroup, high = low + kScreenLinesPerGroup;
    const int first = low / kMonitorLinesPerGroup, last = (high - 1) / kMonitorLinesPerGroup;
    // The line's share of each of the (one or two) screen lines it covers, in sixths.
    const int first_weight = std::min(high, (first + 1) * kMonitorLinesPerGroup) - low;
    const int last_weight = kScreenLinesPerGroup - first_weight;
    const pc98::Rgb* upper = &screen[size_t(first) * width];
    const pc98::Rgb* lower = &screen[size_t(last) * width];
    pc98::Rgb* out = &shaped[size_t(line) * width];
    const auto mix = [&](uint8_t a, uint8_t b) {
      return uint8_t((a * first_weight + b * last_weight + kScreenLinesPerGroup / 2) / kScreenLinesPerGroup);
    };
    for (int x = 0; x < width; ++x)
      out[x] = {mix(upper[x].red, lower[x].red), mix(upper[x].green, lower[x].green), mix(upper[x].blue, lower[x].blue)};
  }
  return shaped;
}

void render_shaped(const pc98::MachineState& state, PictureShape shape, std::vector<pc98::Rgb>& into) {
  if (shape == PictureShape::screen) {
    into.resize(pc98::kScreenPixels);
    pc98::render_screen(state, text_font(), pc98::ScreenPixels(into.data(), pc98::kScreenPixels));
    return;
  }
  std::vector<pc98::Rgb> screen(pc98::kScreenPixels);
  pc98::render_screen(state, text_font(), pc98::ScreenPixels(screen.data(), pc98::kScreenPixels));
  into = shape == PictureShape::monitor ? monitor_shape(screen) : std::move(screen);
}

}  // namespace frontend
