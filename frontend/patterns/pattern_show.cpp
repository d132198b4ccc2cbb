#include "patterns/pattern_show.hpp"

#include <array>
#include <cstdio>
#include <vector>

#include "media/png_file.hpp"
#include "media/screenshot.hpp"
#include "text/glyph_text.hpp"
#include "text/text_font_loader.hpp"

namespace frontend {
namespace {

constexpr int kCellPixels = 32;
constexpr int kPictureSide = PATTERN_SIDE * kCellPixels;
constexpr uint8_t kBorder[3] = {40, 80, 160};  // the lines between the cells

std::string usage_line(const ErasePattern& pattern) {
  std::array<int, PATTERN_CELLS> uses{};
  for (const unsigned char step : pattern.cell) ++uses[step];
  int shared = 0, unused = 0;
  for (const int count : uses) shared += count > 1, unused += count == 0;
  if (shared == 0) return "Every step 0-255 is used once.\n";
  return std::to_string(shared) + " steps erase several cells together; " + std::to_string(unused) +
         " steps erase nothing and only wait.\n";
}

}  // namespace

std::string pattern_table(const ErasePattern& pattern) {
  std::string table = "y\\x";
  char field[8];
  for (int column = 0; column < PATTERN_SIDE; ++column) {
    std::snprintf(field, sizeof field, "%4d", column);
    table += field;
  }
  table += "\n";
  for (int row = 0; row < PATTERN_SIDE; ++row) {
    std::snprintf(field, sizeof field, "%3d", row);
    table += field;
    for (int column = 0; column < PATTERN_SIDE; ++column) {
      std::snprintf(field, sizeof field, "%4d", pattern.cell[row * PATTERN_SIDE + column]);
      table += field;
    }
    table += "\n";
  }
  table +=
      "Each number is the step in which that pixel of every 16 x 16 tile is erased, 0 first and 255 last;\n"
      "x is the pixel's column in the tile (x mod 16), y its line (y mod 16).\n";
  return table + usage_line(pattern);
}

void write_pattern_picture(const ErasePattern& pattern, const std::filesystem::path& path) {
  const pc98::TextFont& font = text_font();
  std::vector<uint8_t> rgb(size_t(kPictureSide) * kPictureSide * 3);
  auto put = [&](int x, int y, const uint8_t* colour) {
    for (int i = 0; i < 3; ++i) rgb[(size_t(y) * kPictureSide + x) * 3 + i] = colour[i];
  };
  for (int cell = 0; cell < PATTERN_CELLS; ++cell) {
    const uint8_t step = pattern.cell[cell];
    const uint8_t shade[3] = {step, step, step};
    const uint8_t ink_level = step < 128 ? 255 : 0;
    const uint8_t ink[3] = {ink_level, ink_level, ink_level};
    const int left = cell % PATTERN_SIDE * kCellPixels, top = cell / PATTERN_SIDE * kCellPixels;
    for (int y = 0; y < kCellPixels; ++y)
      for (int x = 0; x < kCellPixels; ++x) put(left + x, top + y, x == 0 || y == 0 ? kBorder : shade);
    const std::string digits = std::to_string(step);
    const int text_left = left + (kCellPixels - glyph_text_width(digits)) / 2, text_top = top + (kCellPixels - 16) / 2;
    draw_glyph_text(font, digits, 1, [&](int x, int y) { put(text_left + x, text_top + y, ink); });
  }
  write_png(path, rgb.data(), kPictureSide, kPictureSide);
}

}  // namespace frontend
