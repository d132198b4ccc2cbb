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

// The picture is built a line at a time as colour numbers: in the 16-colour
// mode a byte a pixel, the palette's 16 then the eight colours of the text
// attributes; in the 256-colour mode 16 bits a pixel, the 256 then the
// eight. A finished line goes out as RGB through one table, each pixel a
// single four-byte store that the next pixel's store partly covers again.
template <typename Number>
struct Colours {
  static constexpr int kFirstText = sizeof(Number) == 1 ? 16 : 256;
  static constexpr Number kBlack = kFirstText;  // the text colours 0-7: bit 0 red, 1 green, 2 blue
  using Line = std::array<Number, kScreenWidth>;
  using Table = std::array<uint32_t, kFirstText + 8>;  // RGB in a word's low three bytes
};

uint32_t packed_rgb(const Rgb& colour) { return colour.red | colour.green << 8 | colour.blue << 16; }

template <typename Number>
typename Colours<Number>::Table colour_table(const GraphicsState& graphics) {
  typename Colours<Number>::Table table{};
  if constexpr (sizeof(Number) == 2) {
    for (int i = 0; i < 256; ++i) table[i] = packed_rgb(graphics.palette256[i]);
  } else {
    for (int i = 0; i < 16; ++i) {
      const Rgb& level = graphics.palette16[i];
      table[i] = packed_rgb({level_to_8bit(level.red), level_to_8bit(level.green), level_to_8bit(level.blue)});
    }
  }
  for (int i = 0; i < 8; ++i)
    table[Colours<Number>::kFirstText + i] = packed_rgb(
        {static_cast<uint8_t>(i & 1 ? 255 : 0), static_cast<uint8_t>(i & 2 ? 255 : 0), static_cast<uint8_t>(i & 4 ? 255 : 0)});
  return table;
}

// Eight pixels of a line as lanes of sizeof(Number) bytes, the leftmost
// lowest, in one or two words.
template <typename Number>
using Lanes = std::array<uint64_t, sizeof(Number)>;

// For each byte of pixels (bit 7 the leftmost): lanes holding `lit` where a
// bit is set and 0 elsewhere.
template <typename Number>
std::array<Lanes<Number>, 256> lanes_table(uint64_t lit) {
  constexpr int kPerWord = 8 / sizeof(Number);
  std::array<Lanes<Number>, 256> table{};
  for (int value = 0; value < 256; ++value)
    for (int pixel = 0; pixel < 8; ++pixel)
      if (value & (0x80 >> pixel)) table[value][pixel / kPerWord] |= lit << (8 * sizeof(Number) * (pixel % kPerWord));
  return table;
}

template <typename Number>
const std::array<Lanes<Number>, 256>& pixel_masks() {
  static const auto table = lanes_table<Number>(sizeof(Number) == 1 ? 0xFF : 0xFFFF);
  return table;
}

void planar_line(const GraphicsState& graphics, int y, Colours<uint8_t>::Line& line) {
  static const auto bits = lanes_table<uint8_t>(1);  // a plane's byte as lanes of 0 and 1
  const auto& page = graphics.planes[graphics.display_page & 1];
  const int first = y * (kScreenWidth / 8);
  for (int byte = 0; byte < kScreenWidth / 8; ++byte) {
    const uint64_t numbers = bits[page[0][first + byte]][0] | bits[page[1][first + byte]][0] << 1 |
                             bits[page[2][first + byte]][0] << 2 | bits[page[3][first + byte]][0] << 3;
    std::memcpy(&line[byte * 8], &numbers, 8);
  }
}

void packed_line(const GraphicsState& graphics, int y, Colours<uint16_t>::Line& line) {
  const uint8_t* pixels = &graphics.packed[y * kScreenWidth];
  for (int x = 0; x < kScreenWidth; ++x) line[x] = pixels[x];
}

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
  const JisCode jis = cell_jis(cell);
  const int index = TextFont::wide_index(jis.first, jis.second);
  const WideGlyph wide = index >= 0 && font.wide_present[index] ? font.wide[index] : placeholder_wide();
  const int shift = kind == CellKind::right_half ? 0 : 8;
  NarrowGlyph half;
  for (int y = 0; y < kGlyphRows; ++y) half[y] = static_cast<uint8_t>(wide[y] >> shift);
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

// One glyph line of each cell over the line: its lit pixels take the colour.
template <typename Number>
void overlay_text(const TextRow& cells, int glyph_line, typename Colours<Number>::Line& line) {
  constexpr uint64_t kEveryLane = sizeof(Number) == 1 ? 0x0101010101010101u : 0x0001000100010001u;
  const auto& masks = pixel_masks<Number>();
  for (int column = 0; column < kTextColumns; ++column) {
    const CellRows& cell = cells[column];
    const uint8_t bits = cell.rows[glyph_line];
    if (bits == 0) continue;
    const uint64_t colour = (Colours<Number>::kFirstText + cell.colour) * kEveryLane;
    Number* pixels = &line[column * kCellWidth];
    for (size_t word = 0; word < sizeof(Number); ++word) {
      uint64_t old;
      std::memcpy(&old, pixels + word * (8 / sizeof(Number)), 8);
      const uint64_t mask = masks[bits][word];
      const uint64_t mixed = (old & ~mask) | (colour & mask);
      std::memcpy(pixels + word * (8 / sizeof(Number)), &mixed, 8);
    }
  }
}

// The line into the picture as RGB: four bytes stored per pixel, the fourth
// covered by the next pixel; the picture's very last pixel takes three.
template <typename Number>
void line_to_rgb(const typename Colours<Number>::Line& line, const typename Colours<Number>::Table& colours, Rgb* out,
                 bool last_line) {
  static_assert(sizeof(Rgb) == 3);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
  const int whole = last_line ? kScreenWidth - 1 : kScreenWidth;
#pragma GCC unroll 8
  for (int x = 0; x < whole; ++x) std::memcpy(bytes + 3 * x, &colours[line[x]], 4);
  if (last_line) std::memcpy(bytes + 3 * whole, &colours[line[whole]], 3);
}

// In the 16-colour mode two pixels at a time: the two colour numbers (each
// below 24) read as one little-endian 16-bit number index the RGB of the
// pair, six bytes of one eight-byte store. Only the entries of such pairs are
// filled.
using PairTable = std::array<uint64_t, Colours<uint8_t>::kFirstText * 256 + 8 * 256>;

void fill_pair_table(const Colours<uint8_t>::Table& colours, PairTable& pairs) {
  for (size_t left = 0; left < colours.size(); ++left)
    for (size_t right = 0; right < colours.size(); ++right)
      pairs[right * 256 + left] = colours[left] | uint64_t{colours[right]} << 24;
}

void line_to_rgb(const Colours<uint8_t>::Line& line, const PairTable& pairs, Rgb* out, bool last_line) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
  const int whole = last_line ? kScreenWidth - 2 : kScreenWidth;
#pragma GCC unroll 4
  for (int x = 0; x < whole; x += 2) {
    uint16_t pair;
    std::memcpy(&pair, &line[x], 2);
    std::memcpy(bytes + 3 * x, &pairs[pair], 8);
  }
  if (last_line) {
    uint16_t pair;
    std::memcpy(&pair, &line[whole], 2);
    std::memcpy(bytes + 3 * whole, &pairs[pair], 6);
  }
}

template <typename Number>
void render_layers(const MachineState& state, const TextFont& font, ScreenPixels out) {
  const GraphicsState& graphics = state.graphics;
  const auto colours = colour_table<Number>(graphics);
  PairTable pairs;  // left unfilled but for the pairs that occur
  if constexpr (sizeof(Number) == 1) fill_pair_table(colours, pairs);
  typename Colours<Number>::Line line;
  TextRow cells;
  for (int y = 0; y < kScreenHeight; ++y) {
    const int row = y / kCellHeight, glyph_line = y % kCellHeight;
    if (glyph_line == 0) text_row(state, font, row, cells);
    if (!graphics.display_on) line.fill(Colours<Number>::kBlack);
    else if constexpr (sizeof(Number) == 1) planar_line(graphics, y, line);
    else packed_line(graphics, y, line);
    overlay_text<Number>(cells, glyph_line, line);
    if constexpr (sizeof(Number) == 1) line_to_rgb(line, pairs, &out[y * kScreenWidth], y == kScreenHeight - 1);
    else line_to_rgb<Number>(line, colours, &out[y * kScreenWidth], y == kScreenHeight - 1);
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
  if (state.graphics.colour256) render_layers<uint16_t>(state, font, out);
  else render_layers<uint8_t>(state, font, out);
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
