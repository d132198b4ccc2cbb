// Erase patterns made by rule rather than by hand: the bundled patterns in
// patterns/ come from here.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "pattern/pattern.hpp"

namespace host {

// "dither" (ordered dither: the tile thins out evenly), "spiral" (from the
// tile's edge round and round to its centre), "random" (a fixed shuffle).
std::vector<std::string_view> pattern_kinds();

// The pattern of that kind, or nothing for an unknown kind.
std::optional<ErasePattern> generate_pattern(std::string_view kind);

}  // namespace host
