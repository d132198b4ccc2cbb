// Text drawn with the machine's character generator onto a picture of the
// host's own (a cell's step, a label): Shift JIS bytes, a single-byte code 8
// pixels wide and a two-byte character 16, each glyph pixel scale x scale.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc98/shift_jis_code.hpp"
#include "pc98/text_font.hpp"

namespace frontend {

// How wide the text is drawn at scale 1, in pixels.
inline int glyph_text_width(std::string_view shift_jis) {
  int width = 0;
  for (size_t i = 0; i < shift_jis.size(); ++i) {
    const bool wide = pc98::is_shift_jis_lead(uint8_t(shift_jis[i])) && i + 1 < shift_jis.size();
    width += wide ? 16 : 8;
    i += wide;
  }
  return width;
}

// Calls lit(x, y) for each pixel that the text lights, x and y from the
// text's top-left corner; returns the width drawn. A two-byte character
// that the font lacks lights nothing.
template <typename Lit>
int draw_glyph_text(const pc98::TextFont& font, std::string_view shift_jis, int scale, Lit&& lit) {
  int left = 0;
  for (size_t i = 0; i < shift_jis.size(); ++i) {
    const uint8_t byte = uint8_t(shift_jis[i]);
    const bool wide = pc98::is_shift_jis_lead(byte) && i + 1 < shift_jis.size();
    int index = -1;
    if (wide) {
      const pc98::JisCode jis = pc98::shift_jis_to_jis(byte, uint8_t(shift_jis[++i]));
      index = pc98::TextFont::wide_index(jis.first, jis.second);
    }
    const int columns = wide ? 16 : 8;
    for (int gy = 0; gy < pc98::kGlyphRows; ++gy)
      for (int gx = 0; gx < columns; ++gx) {
        const bool on = wide ? index >= 0 && (font.wide[size_t(index)][gy] >> (15 - gx) & 1)
                             : (font.narrow[byte][gy] >> (7 - gx) & 1);
        if (!on) continue;
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) lit(left + gx * scale + dx, gy * scale + dy);
      }
    left += columns * scale;
  }
  return left;
}

}  // namespace frontend
