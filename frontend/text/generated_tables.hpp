// The tables written at build time by velca_web_tables (frontend/web/generate_tables.cpp):
// the native build's text font, and CP932 as the native iconv converts it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc98/text_font.hpp"

namespace web_tables {

extern const uint8_t kNarrowGlyphs[256][pc98::kGlyphRows];
extern const bool kNarrowPresent[256];
extern const uint16_t kWideGlyphs[pc98::kJisSide * pc98::kJisSide][pc98::kGlyphRows];
extern const bool kWidePresent[pc98::kJisSide * pc98::kJisSide];

// A Shift JIS code (one byte, or lead << 8 | trail) and its Unicode code point.
struct Cp932Pair {
  uint16_t shift_jis;
  uint32_t unicode;
};
extern const Cp932Pair kShiftJisToUnicode[];  // ordered by Shift JIS code
extern const size_t kShiftJisToUnicodeCount;
extern const Cp932Pair kUnicodeToShiftJis[];  // ordered by code point
extern const size_t kUnicodeToShiftJisCount;

}  // namespace web_tables
