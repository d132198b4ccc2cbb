#include "patterns/pattern_transform.hpp"

#include <string>

#include "files/failure.hpp"

namespace frontend {
namespace {

constexpr int kLast = PATTERN_SIDE - 1;

// Each cell (x, y) of the result takes the step of the cell `from` names.
template <typename From>
ErasePattern moved(const ErasePattern& pattern, From from) {
  ErasePattern result{};
  for (int y = 0; y < PATTERN_SIDE; ++y)
    for (int x = 0; x < PATTERN_SIDE; ++x) {
      const auto [source_x, source_y] = from(x, y);
      result.cell[y * PATTERN_SIDE + x] = pattern.cell[source_y * PATTERN_SIDE + source_x];
    }
  return result;
}

}  // namespace

ErasePattern reversed_pattern(const ErasePattern& pattern) {
  ErasePattern reversed = pattern;
  for (unsigned char& step : reversed.cell) step = static_cast<unsigned char>(255 - step);
  return reversed;
}

ErasePattern rotated_pattern(const ErasePattern& pattern, int degrees) {
  struct Source {
    int x, y;
  };
  // Turned clockwise by 90 degrees, the cell at (x, y) shows what stood at
  // (y, 15 - x): the left column comes to the top row.
  switch (degrees) {
    case 0: return pattern;
    case 90: return moved(pattern, [](int x, int y) { return Source{y, kLast - x}; });
    case 180: return moved(pattern, [](int x, int y) { return Source{kLast - x, kLast - y}; });
    case 270: return moved(pattern, [](int x, int y) { return Source{kLast - y, x}; });
  }
  throw Failure(FailureKind::usage, "a pattern turns by 90, 180 or 270 degrees, not " + std::to_string(degrees));
}

ErasePattern mirrored_pattern(const ErasePattern& pattern, char axis) {
  struct Source {
    int x, y;
  };
  if (axis == 'x') return moved(pattern, [](int x, int y) { return Source{kLast - x, y}; });
  if (axis == 'y') return moved(pattern, [](int x, int y) { return Source{x, kLast - y}; });
  throw Failure(FailureKind::usage, std::string("a pattern is mirrored in x or y, not ") + axis);
}

ErasePattern transformed_pattern(const ErasePattern& pattern, const PatternTransform& transform) {
  ErasePattern result = transform.mirror ? mirrored_pattern(pattern, *transform.mirror) : pattern;
  result = rotated_pattern(result, transform.rotate);
  return transform.reverse ? reversed_pattern(result) : result;
}

}  // namespace frontend
