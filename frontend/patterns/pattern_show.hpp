// A pattern shown to its designer: as a table of steps in the terminal, or as
// a magnified picture of the tile.
#pragma once
#include <filesystem>
#include <string>

#include "pattern/pattern.hpp"

namespace frontend {

// The 16 x 16 steps in aligned columns under a header of column numbers, each
// row led by its number, then a legend and how many steps are used.
std::string pattern_table(const ErasePattern& pattern);

// A picture of the tile, each cell a square shaded from black (step 0) to
// white (step 255) with its step written in. The file is replaced only once
// completely written; throws Failure.
void write_pattern_picture(const ErasePattern& pattern, const std::filesystem::path& path);

}  // namespace frontend
