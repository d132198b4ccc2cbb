// A pattern turned into another that plays the same dissolve backwards, turned
// on the screen or seen in a mirror: `velca pattern transform` and the page.
#pragma once
#include <optional>

#include "pattern/pattern.hpp"

namespace frontend {

// The pattern played backwards: the last step first.
ErasePattern reversed_pattern(const ErasePattern& pattern);

// The tile turned clockwise (as the screen shows it) by 90, 180 or 270
// degrees: with 90, what was the top row becomes the right column. Throws
// Failure (usage) for another angle.
ErasePattern rotated_pattern(const ErasePattern& pattern, int degrees);

// The tile in a mirror: `x` swaps left and right (each row read backwards),
// `y` swaps top and bottom. Throws Failure (usage) for another axis.
ErasePattern mirrored_pattern(const ErasePattern& pattern, char axis);

// What `velca pattern transform` asks for; any part may be left out. They
// are applied in this order: the mirror, the turn, then the reversal.
struct PatternTransform {
  std::optional<char> mirror = std::nullopt;  // 'x' or 'y'
  int rotate = 0;               // 0, 90, 180 or 270
  bool reverse = false;
  bool empty() const { return !mirror && rotate == 0 && !reverse; }
};

ErasePattern transformed_pattern(const ErasePattern& pattern, const PatternTransform& transform);

}  // namespace frontend
