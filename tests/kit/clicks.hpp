// Mouse script lines for the editor's grid: 16 x 16 squares of 16 pixels,
// the first centred on (24, 56).
#pragma once
#include <string>

namespace testing_support {

// The pixel in the middle of grid square (column, row), as "X Y".
inline std::string square(int column, int row) {
  return std::to_string(24 + 16 * column) + " " + std::to_string(56 + 16 * row);
}

inline std::string click_square(int column, int row) { return "click " + square(column, row) + "\n"; }

// Clicks every square in index order: whatever is still empty gets the next
// number, so a fresh grid numbers square i as i + 1 and the 255th click ends
// the editing with the last square unnumbered.
inline std::string click_every_square() {
  std::string script;
  for (int i = 0; i < 256; ++i) script += click_square(i % 16, i / 16);
  return script;
}

// The pattern file that session saves: square i erased in step i.
inline std::string ascending_pattern() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

}  // namespace testing_support
