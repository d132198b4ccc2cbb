#include "text_font.hpp"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace pc98 {
namespace {

constexpr int kNarrowWidth = 8;
constexpr int kMidColumn = 3;  // where vertical lines of a narrow cell run
constexpr int kMidRow = 7;     // where horizontal lines run, in every cell

using PixelTest = std::function<bool(int x, int y)>;

NarrowGlyph narrow_from(const PixelTest& lit) {
  NarrowGlyph glyph{};
  for (int y = 0; y < kGlyphRows; ++y)
    for (int x = 0; x < kNarrowWidth; ++x)
      if (lit(x, y)) glyph[y] |= static_cast<uint8_t>(0x80 >> x);
  return glyph;
}

// Box-line pieces: which of the four arms leave the centre, and whether the
// horizontal arms are doubled.
enum Arm { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

NarrowGlyph narrow_box(int arms, bool double_horizontal = false) {
  return narrow_from([=](int x, int y) {
    const bool vertical = x == kMidColumn && (((arms & kUp) && y <= kMidRow) || ((arms & kDown) && y >= kMidRow));
    const bool on_row = double_horizontal ? (y == kMidRow - 1 || y == kMidRow + 1) : y == kMidRow;
    const bool horizontal = on_row && (((arms & kLeft) && x <= kMidColumn) || ((arms & kRight) && x >= kMidColumn));
    return vertical || horizontal;
  });
}

// A corner with its bend rounded off by one diagonal pixel.
NarrowGlyph narrow_round_corner(bool down, bool right) {
  return narrow_from([=](int x, int y) {
    const int dy = down ? y - kMidRow : kMidRow - y;
    const int dx = right ? x - kMidColumn : kMidColumn - x;
    if (x == kMidColumn) return dy >= 2;
    if (y == kMidRow) return dx >= 2;
    return dx == 1 && dy == 1;
  });
}

// Pixel centres in the unit square, for the triangles and diagonals.
double unit_x(int x) { return (x + 0.5) / kNarrowWidth; }
double unit_y(int y) { return (y + 0.5) / kGlyphRows; }

bool on_diagonal(int x, int y, bool rising) {
  const int row = rising ? kGlyphRows - 1 - y : y;
  return x == static_cast<int>(std::lround(row * (kNarrowWidth - 1) / double(kGlyphRows - 1)));
}

// Card suits, 7 pixels wide and 8 high, set in the middle of the cell.
constexpr std::array<std::array<uint8_t, 8>, 4> kSuits = {{
    {0x10, 0x38, 0x7C, 0xFE, 0xFE, 0x54, 0x10, 0x38},  // spade
    {0x6C, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0x10, 0x00},  // heart
    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},  // diamond
    {0x38, 0x38, 0xD6, 0xFE, 0xD6, 0x10, 0x38, 0x00},  // club
}};

NarrowGlyph suit(int which) {
  NarrowGlyph glyph{};
  for (int row = 0; row < 8; ++row) glyph[4 + row] = kSuits[which][row];
  return glyph;
}

NarrowGlyph disc(double radius, bool filled) {
  return narrow_from([=](int x, int y) {
    const double dx = x + 0.5 - 4.0, dy = y + 0.5 - 8.0;
    const double distance = std::sqrt(dx * dx + dy * dy);
    return filled ? distance <= radius : std::abs(distance - radius) <= 0.5;
  });
}

// A wide glyph squeezed into a narrow cell: each pair of columns becomes one.
NarrowGlyph narrowed(const WideGlyph& wide) {
  NarrowGlyph glyph{};
  for (int y = 0; y < kGlyphRows; ++y)
    for (int x = 0; x < kNarrowWidth; ++x)
      if (wide[y] >> (14 - 2 * x) & 3) glyph[y] |= static_cast<uint8_t>(0x80 >> x);
  return glyph;
}

void add_narrow_symbols(TextFont& font) {
  font.set_narrow(0x80, NarrowGlyph{});
  for (int eighths = 1; eighths <= 8; ++eighths)  // 81h-88h: lower blocks, 1/8 to full
    font.set_narrow(static_cast<uint8_t>(0x80 + eighths),
                    narrow_from([=](int, int y) { return y >= kGlyphRows - 2 * eighths; }));
  for (int eighths = 7; eighths >= 1; --eighths)  // 89h-8Fh: left blocks, 7/8 to 1/8
    font.set_narrow(static_cast<uint8_t>(0x90 - eighths), narrow_from([=](int x, int) { return x < eighths; }));
  font.set_narrow(0x90, narrow_box(kUp | kDown | kLeft | kRight));
  font.set_narrow(0x91, narrow_box(kUp | kLeft | kRight));
  font.set_narrow(0x92, narrow_box(kDown | kLeft | kRight));
  font.set_narrow(0x93, narrow_box(kUp | kDown | kLeft));
  font.set_narrow(0x94, narrow_box(kUp | kDown | kRight));
  font.set_narrow(0x95, narrow_from([](int, int y) { return y < 2; }));  // upper 1/8 block
  font.set_narrow(0x96, narrow_box(kLeft | kRight));
  font.set_narrow(0x97, narrow_box(kUp | kDown));
  font.set_narrow(0x98, narrow_from([](int x, int) { return x == kNarrowWidth - 1; }));  // right 1/8 block
  font.set_narrow(0x99, narrow_box(kDown | kRight));
  font.set_narrow(0x9A, narrow_box(kDown | kLeft));
  font.set_narrow(0x9B, narrow_box(kUp | kRight));
  font.set_narrow(0x9C, narrow_box(kUp | kLeft));
  font.set_narrow(0x9D, narrow_round_corner(true, true));
  font.set_narrow(0x9E, narrow_round_corner(true, false));
  font.set_narrow(0x9F, narrow_round_corner(false, true));
  font.set_narrow(0xE0, narrow_round_corner(false, false));
  font.set_narrow(0xE1, narrow_box(kLeft | kRight, true));
  font.set_narrow(0xE2, narrow_from([](int x, int y) {
                    return x == kMidColumn || (x >= kMidColumn && (y == kMidRow - 1 || y == kMidRow + 1));
                  }));
  font.set_narrow(0xE3, narrow_from([](int x, int y) { return x == kMidColumn || y == kMidRow - 1 || y == kMidRow + 1; }));
  font.set_narrow(0xE4, narrow_from([](int x, int y) {
                    return x == kMidColumn || (x <= kMidColumn && (y == kMidRow - 1 || y == kMidRow + 1));
                  }));
  font.set_narrow(0xE5, narrow_from([](int x, int y) { return unit_x(x) + unit_y(y) >= 1; }));  // lower right
  font.set_narrow(0xE6, narrow_from([](int x, int y) { return unit_y(y) >= unit_x(x); }));      // lower left
  font.set_narrow(0xE7, narrow_from([](int x, int y) { return unit_x(x) >= unit_y(y); }));      // upper right
  font.set_narrow(0xE8, narrow_from([](int x, int y) { return unit_x(x) + unit_y(y) <= 1; }));  // upper left
  for (int which = 0; which < 4; ++which) font.set_narrow(static_cast<uint8_t>(0xE9 + which), suit(which));
  font.set_narrow(0xED, disc(2.0, true));
  font.set_narrow(0xEE, disc(3.0, false));
  font.set_narrow(0xEF, narrow_from([](int x, int y) { return on_diagonal(x, y, true); }));
  font.set_narrow(0xF0, narrow_from([](int x, int y) { return on_diagonal(x, y, false); }));
  font.set_narrow(0xF1, narrow_from([](int x, int y) { return on_diagonal(x, y, true) || on_diagonal(x, y, false); }));
  // F2h-F7h: yen, year, month, day, hour, minute.
  constexpr std::array<uint16_t, 6> kDateKanji = {0x315F, 0x472F, 0x376E, 0x467C, 0x3B7E, 0x4A2C};
  for (int i = 0; i < 6; ++i) {
    const int index = TextFont::wide_index(kDateKanji[i] >> 8, kDateKanji[i] & 0xFF);
    if (font.wide_present[index]) font.set_narrow(static_cast<uint8_t>(0xF2 + i), narrowed(font.wide[index]));
  }
}

// The row 2Ch box pieces: lines through the middle of the 16 x 16 cell that
// reach its edges, so that neighbouring pieces join into one frame.
WideGlyph wide_box(int arms) {
  constexpr int kWideMidColumn = 7;
  WideGlyph glyph{};
  for (int y = 0; y < kGlyphRows; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool vertical =
          x == kWideMidColumn && (((arms & kUp) && y <= kMidRow) || ((arms & kDown) && y >= kMidRow));
      const bool horizontal =
          y == kMidRow && (((arms & kLeft) && x <= kWideMidColumn) || ((arms & kRight) && x >= kWideMidColumn));
      if (vertical || horizontal) glyph[y] |= static_cast<uint16_t>(0x8000 >> x);
    }
  return glyph;
}

void add_row_2c_box_pieces(TextFont& font) {
  font.set_wide(0x2C, 0x25, wide_box(kLeft | kRight));  // Shift JIS 86A3h, edge
  font.set_wide(0x2C, 0x27, wide_box(kUp | kDown));     // 86A5h, side
  font.set_wide(0x2C, 0x33, wide_box(kDown | kRight));  // 86B1h, top-left
  font.set_wide(0x2C, 0x37, wide_box(kDown | kLeft));   // 86B5h, top-right
  font.set_wide(0x2C, 0x3B, wide_box(kUp | kRight));    // 86B9h, bottom-left
  font.set_wide(0x2C, 0x3F, wide_box(kUp | kLeft));     // 86BDh, bottom-right
}

}  // namespace

void add_pc98_symbols(TextFont& font) {
  add_narrow_symbols(font);
  add_row_2c_box_pieces(font);
}

NarrowGlyph placeholder_narrow() {
  return narrow_from([](int x, int y) { return y >= 2 && y <= 13 && x <= 6 && (x == 0 || x == 6 || y == 2 || y == 13); });
}

WideGlyph placeholder_wide() {
  WideGlyph glyph{};
  for (int y = 2; y <= 13; ++y) glyph[y] = y == 2 || y == 13 ? 0x7FFE : 0x4002;
  return glyph;
}

}  // namespace pc98
