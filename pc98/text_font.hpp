// The character generator of the text screen: an 8 x 16 glyph for each
// single-byte code and a 16 x 16 glyph for each JIS X 0208 code. The host
// fills it from font files; the PC-98's own graphic symbols and box pieces are
// drawn here, so that every front end shows them alike.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pc98 {

inline constexpr int kGlyphRows = 16;
inline constexpr int kJisSide = 94;  // JIS X 0208 rows and cells: 21h-7Eh

using NarrowGlyph = std::array<uint8_t, kGlyphRows>;  // bit 7 is the leftmost pixel
using WideGlyph = std::array<uint16_t, kGlyphRows>;   // bit 15 is the leftmost pixel

struct TextFont {
  std::array<NarrowGlyph, 256> narrow{};
  std::array<bool, 256> narrow_present{};
  std::vector<WideGlyph> wide = std::vector<WideGlyph>(kJisSide * kJisSide);
  std::vector<bool> wide_present = std::vector<bool>(kJisSide * kJisSide);

  // Index of a JIS code (first byte j1, second byte j2) in `wide`, or -1
  // outside 21h-7Eh.
  static int wide_index(uint8_t j1, uint8_t j2) {
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return -1;
    return (j1 - 0x21) * kJisSide + (j2 - 0x21);
  }
  void set_wide(uint8_t j1, uint8_t j2, const WideGlyph& glyph) {
    const int index = wide_index(j1, j2);
    wide[index] = glyph;
    wide_present[index] = true;
  }
  void set_narrow(uint8_t code, const NarrowGlyph& glyph) {
    narrow[code] = glyph;
    narrow_present[code] = true;
  }
};

// Adds what the PC-98 character generator holds beyond a JIS font: the
// single-byte graphic symbols of 80h-9Fh and E0h-F7h (blocks, lines, box
// pieces, triangles, card suits; the date and time kanji F2h-F7h narrowed from
// the wide glyphs, so call it after the wide glyphs are in) and the box pieces
// of JIS row 2Ch that frames are drawn with.
void add_pc98_symbols(TextFont& font);

// What a code with no glyph shows: a hollow box, so that it is never blank.
NarrowGlyph placeholder_narrow();
WideGlyph placeholder_wide();

}  // namespace pc98
