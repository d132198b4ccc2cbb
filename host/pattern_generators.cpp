#include "pattern_generators.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>

namespace host {
namespace {

// The 16 x 16 Bayer matrix: each bit of the position inside 2 x 2, 4 x 4 ...
// blocks adds one base-4 digit, the finest block giving the highest digit, so
// that every step spreads over the whole tile.
ErasePattern ordered_dither() {
  constexpr int kCorner[2][2] = {{0, 2}, {3, 1}};
  ErasePattern pattern{};
  for (int y = 0; y < PATTERN_SIDE; ++y)
    for (int x = 0; x < PATTERN_SIDE; ++x) {
      int step = 0;
      for (int bit = 0; bit < 4; ++bit) step = step * 4 + kCorner[y >> bit & 1][x >> bit & 1];
      pattern.cell[y * PATTERN_SIDE + x] = static_cast<unsigned char>(step);
    }
  return pattern;
}

// Clockwise along the outer ring from the top-left corner, then ring by ring inwards.
ErasePattern spiral() {
  ErasePattern pattern{};
  int left = 0, top = 0, right = PATTERN_SIDE - 1, bottom = PATTERN_SIDE - 1, step = 0;
  auto mark = [&](int x, int y) { pattern.cell[y * PATTERN_SIDE + x] = static_cast<unsigned char>(step++); };
  while (left <= right && top <= bottom) {
    for (int x = left; x <= right; ++x) mark(x, top);
    for (int y = top + 1; y <= bottom; ++y) mark(right, y);
    if (top < bottom)
      for (int x = right - 1; x >= left; --x) mark(x, bottom);
    if (left < right)
      for (int y = bottom - 1; y > top; --y) mark(left, y);
    ++left, ++top, --right, --bottom;
  }
  return pattern;
}

// A Fisher-Yates shuffle driven by mt19937, whose output the standard fixes,
// so the pattern is the same everywhere.
ErasePattern random_order() {
  std::array<unsigned char, PATTERN_CELLS> steps;
  std::iota(steps.begin(), steps.end(), 0);
  std::mt19937 generator(98);
  for (int i = PATTERN_CELLS - 1; i > 0; --i) std::swap(steps[i], steps[generator() % (i + 1)]);
  ErasePattern pattern{};
  std::copy(steps.begin(), steps.end(), pattern.cell);
  return pattern;
}

}  // namespace

std::vector<std::string_view> pattern_kinds() { return {"dither", "spiral", "random"}; }

std::optional<ErasePattern> generate_pattern(std::string_view kind) {
  if (kind == "dither") return ordered_dither();
  if (kind == "spiral") return spiral();
  if (kind == "random") return random_order();
  return std::nullopt;
}

}  // namespace host
