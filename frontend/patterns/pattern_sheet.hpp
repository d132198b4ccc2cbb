// A contact sheet of patterns: for each a card with its name, its order
// picture (the tile shaded from black, the first step, to white, the last)
// and a piece of a picture halfway through the dissolve, at the screen's own
// scale. `velca pattern sheet` writes it; the page's gallery shows the cards.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "media/picture_image.hpp"
#include "pattern/pattern.hpp"

namespace frontend {

struct SheetEntry {
  std::string label;  // in the user's text
  ErasePattern pattern;
};

// The most patterns one sheet holds, so that its picture stays in bounds.
inline constexpr size_t kMaxSheetEntries = 240;

// The patterns named: a folder stands for its .wpt files (by name), any other
// name for the pattern it names (a file, or a bundled kind); no names, the
// bundled patterns (the files of their folder). Throws Failure (bad input) for a pattern that cannot be
// read whole, a folder without pattern files or more than kMaxSheetEntries.
std::vector<SheetEntry> sheet_entries(const std::vector<std::string>& names);

// The tile, each cell 8 x 8 pixels of grey: its step as the level.
RgbImage order_picture(const ErasePattern& pattern);

// A 128 x 128 piece of the middle of a 640 x 400 screen picture as the screen
// shows it once the steps 0-127 have erased their pixels to black.
RgbImage mid_dissolve_picture(const ErasePattern& pattern, const RgbImage& screen_picture);

// The cards in rows of four on a dark ground, each card's label above its two pictures.
RgbImage contact_sheet(const std::vector<SheetEntry>& entries, const RgbImage& screen_picture);

}  // namespace frontend
