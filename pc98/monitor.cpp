#include "monitor.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

#include "raster.hpp"
#include "text_cell.hpp"

namespace pc98 {
namespace {

constexpr int kCellWidth = 8, kCellHeight = 16;
constexpr uint8_t kPointerColour = 7;

constexpr uint8_t level_to_8bit(uint8_t level) { return static_cast<uint8_t>(17 * (level & 0x0F)); }

// The picture is built a line at a time from colour numbers: the palette's
// 16 or 256, then the eight colours of the text attributes (bit 0 red, 1
// green, 2 blue), each text cell's glyph line laid over the graphics with a
// mask, eight pixels (one cell) at a time.
template <size_t kGraphicsColours>
using ColourTable = std::array<uint32_t, kGraphicsColours + 8>;  // RGB in a word's low three bytes

uint32_t packed_rgb(const Rgb& colour) { return colour.red | colour.green << 8 | colour.blue << 16; }

// While the display is off every graphics colour shows as black.
template <size_t kGraphicsColours>
ColourTable<kGraphicsColours> colour_table(const GraphicsState& graphics) {
  ColourTable<kGraphicsColours> table{};
  if (graphics.display_on) {
    if constexpr (kGraphicsColours == 256) {
      for (int i = 0; i < 256; ++i) table[i] = packed_rgb(graphics.palette256[i]);
    } else {
      for (int i = 0; i < 16; ++i) {
        const Rgb& level = graphics.palette16[i];
        table[i] = packed_rgb({level_to_8bit(level.red), level_to_8bit(level.green), level_to_8bit(level.blue)});
      }
    }
  }
  for (int i = 0; i < 8; ++i)
    table[kGraphicsColours + i] = packed_rgb(
        {static_cast<uint8_t>(i & 1 ? 255 : 0), static_cast<uint8_t>(i & 2 ? 255 : 0), static_cast<uint8_t>(i & 4 ? 255 : 0)});
  return table;
}

// For each byte of pixels (bit 7 the leftmost): eight byte lanes, the
// leftmost lowest, holding `lit` where a bit is set and 0 elsewhere.
constexpr std::array<uint64_t, 256> lanes_table(uint8_t lit) {
  std::array<uint64_t, 256> table{};
  for (int value = 0; value < 256; ++value)
    for (int pixel = 0; pixel < 8; ++pixel)
      if (value & (0x80 >> pixel)) table[value] |= uint64_t{lit} << (8 * pixel);
  return table;
}
// Plane k's byte as lanes of 0 and 1 << k.
constexpr std::array<std::array<uint64_t, 256>, kPlaneCount> kPlaneBits = {lanes_table(1), lanes_table(2),
                                                                           lanes_table(4), lanes_table(8)};
constexpr auto kLitLanes = lanes_table(0xFF);  // a glyph line's byte as lanes of all ones and 0
constexpr uint64_t kEveryLane = 0x0101010101010101u;

// What one text cell shows on each of its 16 lines, and in which colour.
struct CellRows {
  NarrowGlyph rows{};
  uint8_t colour = 0;  // of the eight text colours
};

constexpr uint8_t attribute_colour(uint8_t attribute) {
  return static_cast<uint8_t>((attribute & kAttributeRed ? 1 : 0) + (attribute & kAttributeGreen ? 2 : 0) +
                              (attribute & kAttributeBlue ? 4 : 0));
}
using TextRow = std::array<CellRows, kTextColumns>;

// The 8 x 16 pixels that one text cell shows of its character.
NarrowGlyph cell_glyph(const TextFont& font, TextCell cell) {
  const CellKind kind = cell_kind(cell);
  if (kind == CellKind::single_byte) return font.narrow_present[cell.low] ? font.narrow[cell.low] : placeholder_narrow();
  static const WideGlyph kPlaceholderWide = placeholder_wide();
  const JisCode jis = cell_jis(cell);
  const int index = TextFont::wide_index(jis.first, jis.second);
  const WideGlyph& wide = index >= 0 && font.wide_present[index] ? font.wide[index] : kPlaceholderWide;
  NarrowGlyph half;
  if (kind == CellKind::right_half)
    for (int y = 0; y < kGlyphRows; ++y) half[y] = static_cast<uint8_t>(wide[y]);
  else
    for (int y = 0; y < kGlyphRows; ++y) half[y] = static_cast<uint8_t>(wide[y] >> 8);
  return half;
}

// Every row, the console's function-key line included: the console writes
// it into text VRAM like any other text.
void text_row(const MachineState& state, const TextFont& font, int row, TextRow& cells) {
  const bool blink_off = blinking_text_hidden(state.clock.now_ns);
  for (int column = 0; column < kTextColumns; ++column) {
    const uint8_t attribute = state.text.attributes[text_cell_offset(column, row)];
    CellRows& cell = cells[column];
    cell = {};
    if (!(attribute & kAttributeVisible)) continue;
    NarrowGlyph glyph = cell_glyph(font, read_text_cell(state.text, column, row));
    if ((attribute & kAttributeBlink) && blink_off) glyph.fill(0);
    if (attribute & kAttributeUnderline) glyph[kCellHeight - 1] = 0xFF;
    if (attribute & kAttributeReverse)
      for (uint8_t& line : glyph) line = static_cast<uint8_t>(~line);
    cell = {glyph, attribute_colour(attribute)};
  }
}

// In the 16-colour mode the eight colour numbers are the byte lanes of a
// word, the glyph line laid over them with a mask; two numbers (each below
// 24) read as one little-endian 16-bit number index the RGB of the pair.
// Only the entries of such pairs are filled.
using PairTable = std::array<uint64_t, 16 * 256 + 8 * 256>;

void fill_pair_table(const ColourTable<16>& colours, PairTable& pairs) {
  for (size_t left = 0; left < colours.size(); ++left)
    for (size_t right = 0; right < colours.size(); ++right)
      pairs[right * 256 + left] = colours[left] | uint64_t{colours[right]} << 24;
}

// Each pair's RGB is one eight-byte store that the next pair's store partly
// covers again; the picture's very last pair takes six bytes.
template <bool kPictureEnd>
void store_pairs(uint64_t numbers, const PairTable& pairs, uint8_t* out) {
#pragma GCC unroll 4
  for (int pair = 0; pair < 4; ++pair)
    std::memcpy(out + 6 * pair, &pairs[numbers >> 16 * pair & 0xFFFF], kPictureEnd && pair == 3 ? 6 : 8);
}

void render_planar_line(const GraphicsState& graphics, const TextRow& cells, int y, const PairTable& pairs,
                        uint8_t* out) {
  const auto& page = graphics.planes[graphics.display_page & 1];
  const int glyph_line = y % kCellHeight, first = y * (kScreenWidth / 8);
  for (int column = 0; column < kTextColumns; ++column) {
    const int at = first + column;
    uint64_t numbers = kPlaneBits[0][page[0][at]] | kPlaneBits[1][page[1][at]] | kPlaneBits[2][page[2][at]] |
                       kPlaneBits[3][page[3][at]];
    const CellRows& cell = cells[column];
    const uint64_t lit = kLitLanes[cell.rows[glyph_line]];
    numbers = (numbers & ~lit) | ((16 + cell.colour) * kEveryLane & lit);
    if (y == kScreenHeight - 1 && column == kTextColumns - 1)
      store_pairs<true>(numbers, pairs, out + column * 24);
    else
      store_pairs<false>(numbers, pairs, out + column * 24);
  }
}

// In the 256-colour mode each two pixels' RGB is one eight-byte store that
// the next pair's store partly covers again: the left pixel's RGB from one
// table, the right pixel's from a table of it already shifted into place,
// and the glyph line laid over the pair with a mask: for each glyph line's
// byte, the four pairs' masks of all ones over the RGB of a lit pixel.
constexpr std::array<std::array<uint64_t, 4>, 256> pair_masks_table() {
  std::array<std::array<uint64_t, 4>, 256> table{};
  for (int value = 0; value < 256; ++value)
    for (int pixel = 0; pixel < kCellWidth; ++pixel)
      if (value & (0x80 >> pixel)) table[value][pixel / 2] |= uint64_t{0xFFFFFF} << (24 * (pixel % 2));
  return table;
}
constexpr auto kLitPairs = pair_masks_table();

struct PackedColours {
  std::array<uint64_t, 256> left, right;  // the graphics colours as a pair's left and right pixel
  std::array<uint64_t, 8> text_pairs;     // each text colour as both pixels of a pair
};

PackedColours packed_colours(const GraphicsState& graphics) {
  const auto table = colour_table<256>(graphics);
  PackedColours colours;
  for (int i = 0; i < 256; ++i) {
    colours.left[i] = table[i];
    colours.right[i] = uint64_t{table[i]} << 24;
  }
  for (int i = 0; i < 8; ++i) colours.text_pairs[i] = table[256 + i] | uint64_t{table[256 + i]} << 24;
  return colours;
}

// The picture's very last pair takes six bytes.
template <bool kPictureEnd>
void render_packed_cell(const uint8_t* pixels, const CellRows& cell, int glyph_line, const PackedColours& colours,
                        uint8_t* out) {
  // Without a branch: glyph lines follow no pattern a processor predicts.
  const auto& lit = kLitPairs[cell.rows[glyph_line]];
  const uint64_t text = colours.text_pairs[cell.colour];
#pragma GCC unroll 4
  for (int pair = 0; pair < 4; ++pair) {
    uint64_t rgb = colours.left[pixels[2 * pair]] | colours.right[pixels[2 * pair + 1]];
    rgb ^= (rgb ^ text) & lit[pair];
    std::memcpy(out + 6 * pair, &rgb, kPictureEnd && pair == 3 ? 6 : 8);
  }
}

void render_packed_line(const GraphicsState& graphics, const TextRow& cells, int y, const PackedColours& colours,
                        uint8_t* out) {
  const uint8_t* picture = &graphics.packed[y * kScreenWidth];
  const int glyph_line = y % kCellHeight;
  const int whole = y == kScreenHeight - 1 ? kTextColumns - 1 : kTextColumns;
  for (int column = 0; column < whole; ++column)
    render_packed_cell<false>(picture + column * kCellWidth, cells[column], glyph_line, colours,
                              out + column * kCellWidth * 3);
  if (whole < kTextColumns)
    render_packed_cell<true>(picture + whole * kCellWidth, cells[whole], glyph_line, colours,
                             out + whole * kCellWidth * 3);
}

void render_layers(const MachineState& state, const TextFont& font, ScreenPixels out) {
  const GraphicsState& graphics = state.graphics;
  static_assert(sizeof(Rgb) == 3);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out.data());
  TextRow cells;
  if (graphics.colour256) {
    const PackedColours colours = packed_colours(graphics);
    for (int y = 0; y < kScreenHeight; ++y) {
      if (y % kCellHeight == 0) text_row(state, font, y / kCellHeight, cells);
      render_packed_line(graphics, cells, y, colours, bytes + y * kScreenWidth * 3);
    }
  } else {
    PairTable pairs;  // left unfilled but for the pairs that occur
    fill_pair_table(colour_table<16>(graphics), pairs);
    for (int y = 0; y < kScreenHeight; ++y) {
      if (y % kCellHeight == 0) text_row(state, font, y / kCellHeight, cells);
      render_planar_line(graphics, cells, y, pairs, bytes + y * kScreenWidth * 3);
    }
  }
}

// Reverse video over the cursor's cell.
void render_cursor(const ConsoleState& console, ScreenPixels out) {
  if (console.cursor_column >= kTextColumns || console.cursor_row >= kTextRows) return;
  for (int y = 0; y < kCellHeight; ++y) {
    Rgb* line = &out[(console.cursor_row * kCellHeight + y) * kScreenWidth + console.cursor_column * kCellWidth];
    for (int x = 0; x < kCellWidth; ++x)
      line[x] = {static_cast<uint8_t>(~line[x].red), static_cast<uint8_t>(~line[x].green),
                 static_cast<uint8_t>(~line[x].blue)};
  }
}

// An arrow with its tip at the pointer position: '#' outline, 'o' body.
constexpr std::array<std::string_view, 16> kArrow = {
    "#",          "##",         "#o#",        "#oo#",       "#ooo#",      "#oooo#",
    "#ooooo#",    "#oooooo#",   "#ooooooo#",  "#oooooooo#", "#ooooo#####", "#oo#oo#",
    "#o# #oo#",   "##  #oo#",   "#    #oo#",  "      ##",
};

void render_pointer(const MachineState& state, ScreenPixels out) {
  const GraphicsState& graphics = state.graphics;
  const Rgb body = graphics.colour256 ? graphics.palette256[kPointerColour]
                                      : Rgb{level_to_8bit(graphics.palette16[kPointerColour].red),
                                            level_to_8bit(graphics.palette16[kPointerColour].green),
                                            level_to_8bit(graphics.palette16[kPointerColour].blue)};
  for (int dy = 0; dy < static_cast<int>(kArrow.size()); ++dy)
    for (int dx = 0; dx < static_cast<int>(kArrow[dy].size()); ++dx) {
      const int x = state.mouse.x + dx, y = state.mouse.y + dy;
      const char shape = kArrow[dy][dx];
      if (shape == ' ' || x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) continue;
      out[y * kScreenWidth + x] = shape == 'o' ? body : Rgb{};
    }
}

}  // namespace

void render_screen(const MachineState& state, const TextFont& font, ScreenPixels out) {
  render_layers(state, font, out);
  if (state.console.cursor_shown) render_cursor(state.console, out);
  if (state.mouse.pointer_shown) render_pointer(state, out);
}

bool same_picture(const MachineState& a, const MachineState& b) {
  const auto blink_phase = [](const MachineState& state) { return blinking_text_hidden(state.clock.now_ns); };
  // The phase matters only while some visible character blinks.
  const auto blinking = [](const TextState& text) {
    for (int offset = 0; offset < kTextScreenBytes; offset += 2)
      if ((text.attributes[offset] & (kAttributeVisible | kAttributeBlink)) == (kAttributeVisible | kAttributeBlink))
        return true;
    return false;
  };
  // The cursor and the pointer count only where they are shown.
  const auto cursor = [](const ConsoleState& console) {
    return console.cursor_shown ? std::pair<int, int>(console.cursor_column, console.cursor_row) : std::pair(-1, -1);
  };
  const auto pointer = [](const MouseState& mouse) {
    return mouse.pointer_shown ? std::pair<int, int>(mouse.x, mouse.y) : std::pair(-1, -1);
  };
  const GraphicsState &ga = a.graphics, &gb = b.graphics;
  const auto shown_graphics = [](const GraphicsState& g) {
    return std::tie(g.display_on, g.colour256, g.palette16, g.palette256);
  };
  const bool same_graphics =
      shown_graphics(ga) == shown_graphics(gb) &&
      (ga.colour256 ? ga.packed == gb.packed : ga.planes[ga.display_page & 1] == gb.planes[gb.display_page & 1]);
  return same_graphics && a.text == b.text && cursor(a.console) == cursor(b.console) &&
         pointer(a.mouse) == pointer(b.mouse) && (blink_phase(a) == blink_phase(b) || !blinking(a.text));
}

}  // namespace pc98
