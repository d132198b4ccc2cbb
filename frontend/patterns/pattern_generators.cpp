#include "patterns/pattern_generators.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

namespace frontend {
namespace {

ErasePattern from_steps(const std::array<int, PATTERN_CELLS>& steps) {
  ErasePattern pattern{};
  for (int i = 0; i < PATTERN_CELLS; ++i) pattern.cell[i] = static_cast<unsigned char>(steps[i]);
  return pattern;
}

// Steps handed out in the order of the cells sorted by `earlier`.
template <typename Earlier>
ErasePattern ranked(Earlier earlier) {
  std::array<int, PATTERN_CELLS> cells, steps;
  std::iota(cells.begin(), cells.end(), 0);
  std::stable_sort(cells.begin(), cells.end(), earlier);
  for (int rank = 0; rank < PATTERN_CELLS; ++rank) steps[cells[rank]] = rank;
  return from_steps(steps);
}

// The 16 x 16 Bayer matrix: each bit of the position inside 2 x 2, 4 x 4 ...
// blocks adds one base-4 digit, the finest block giving the highest digit, so
// that every step spreads over the whole tile.
ErasePattern bayer() {
  constexpr int kCorner[2][2] = {{0, 2}, {3, 1}};
  std::array<int, PATTERN_CELLS> steps;
  for (int y = 0; y < PATTERN_SIDE; ++y)
    for (int x = 0; x < PATTERN_SIDE; ++x) {
      int step = 0;
      for (int bit = 0; bit < 4; ++bit) step = step * 4 + kCorner[y >> bit & 1][x >> bit & 1];
      steps[y * PATTERN_SIDE + x] = step;
    }
  return from_steps(steps);
}

// Clockwise along the outer ring from the top-left corner, then ring by ring inwards.
ErasePattern spiral() {
  std::array<int, PATTERN_CELLS> steps;
  int left = 0, top = 0, right = PATTERN_SIDE - 1, bottom = PATTERN_SIDE - 1, step = 0;
  auto mark = [&](int x, int y) { steps[y * PATTERN_SIDE + x] = step++; };
  while (left <= right && top <= bottom) {
    for (int x = left; x <= right; ++x) mark(x, top);
    for (int y = top + 1; y <= bottom; ++y) mark(right, y);
    if (top < bottom)
      for (int x = right - 1; x >= left; --x) mark(x, bottom);
    if (left < right)
      for (int y = bottom - 1; y > top; --y) mark(left, y);
    ++left, ++top, --right, --bottom;
  }
  return from_steps(steps);
}

// SplitMix64: a fixed algorithm with no library behind it, so that a seed
// gives the same numbers everywhere.
uint64_t splitmix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// Fisher-Yates over the steps 0-255 in cell order, from the last cell down.
ErasePattern random_order(uint64_t seed) {
  std::array<int, PATTERN_CELLS> steps;
  std::iota(steps.begin(), steps.end(), 0);
  uint64_t state = seed;
  for (int i = PATTERN_CELLS - 1; i > 0; --i) std::swap(steps[i], steps[splitmix64(state) % uint64_t(i + 1)]);
  return from_steps(steps);
}

int column_of(int cell) { return cell % PATTERN_SIDE; }
int row_of(int cell) { return cell / PATTERN_SIDE; }

// Cell centres measured from the tile's centre in half pixels: odd numbers
// from -15 to 15, never on an axis.
int half_dx(int cell) { return 2 * column_of(cell) - (PATTERN_SIDE - 1); }
int half_dy(int cell) { return 2 * row_of(cell) - (PATTERN_SIDE - 1); }

// Nearest to the centre first; at equal distance clockwise on the screen,
// starting from straight up.
ErasePattern circle() {
  auto distance = [](int cell) { return half_dx(cell) * half_dx(cell) + half_dy(cell) * half_dy(cell); };
  auto bearing = [](int cell) {
    const double angle = std::atan2(double(half_dx(cell)), double(-half_dy(cell)));
    return angle < 0 ? angle + 2 * M_PI : angle;
  };
  return ranked([&](int a, int b) {
    if (distance(a) != distance(b)) return distance(a) < distance(b);
    return bearing(a) < bearing(b);
  });
}

}  // namespace

std::vector<std::string_view> pattern_kinds() {
  return {"bayer", "random", "spiral", "rows", "columns", "diagonal", "circle"};
}

std::optional<ErasePattern> generate_pattern(std::string_view kind, uint64_t seed) {
  if (kind == "bayer") return bayer();
  if (kind == "random") return random_order(seed);
  if (kind == "spiral") return spiral();
  // Top row first, each row from the left.
  if (kind == "rows") return ranked([](int a, int b) { return a < b; });
  // Left column first, each column from the top.
  if (kind == "columns")
    return ranked([](int a, int b) { return std::pair(column_of(a), row_of(a)) < std::pair(column_of(b), row_of(b)); });
  // Diagonal lines from the top-left corner to the bottom-right one, each line from its top end.
  if (kind == "diagonal")
    return ranked([](int a, int b) {
      return std::pair(column_of(a) + row_of(a), row_of(a)) < std::pair(column_of(b) + row_of(b), row_of(b));
    });
  if (kind == "circle") return circle();
  return std::nullopt;
}

}  // namespace frontend
