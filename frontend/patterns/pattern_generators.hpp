// Erase patterns made by rule rather than by hand: `velca pattern new` and the
// bundled patterns in patterns/ (one file for each kind) come from here.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pattern/pattern.hpp"

namespace frontend {

// The seed of the bundled random pattern, and of `random` when none is given.
inline constexpr uint64_t kDefaultRandomSeed = 98;

// "bayer" (the recursive ordered-dither matrix: the tile thins out evenly),
// "random" (a seeded shuffle), "spiral" (clockwise from the tile's edge to its
// centre), "rows", "columns", "diagonal" (from the top-left corner) and
// "circle" (from the centre outwards). Each holds every step 0-255 once.
std::vector<std::string_view> pattern_kinds();

// The pattern of that kind, or nothing for an unknown kind. Only "random"
// uses the seed; the same seed gives the same pattern on every platform.
std::optional<ErasePattern> generate_pattern(std::string_view kind, uint64_t seed = kDefaultRandomSeed);

}  // namespace frontend
