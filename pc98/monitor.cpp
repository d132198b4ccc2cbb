#include "monitor.hpp"

#include <algorithm>
#include <bit>
#include <string_view>
#include <tuple>
#include <utility>

#include "raster.hpp"
#include "text_cell.hpp"

namespace pc98 {
namespace {

constexpr int kBlinkFramesLog2 = 5;       // blinking characters toggle every 32 frames
constexpr int kCellWidth = 8, kCellHeight = 16;
constexpr uint8_t kPointerColour = 7;

constexpr uint8_t level_to_8bit(uint8_t level) { return static_cast<uint8_t>(17 * (level & 0x0F)); }

void render_planar(const GraphicsState& graphics, ScreenPixels out) {
  std::array<Rgb, 16> colours;
  for (int i = 0; i < 16; ++i) {
    const Rgb& level = graphics.palette16[i];
    colours[i] = {level_to_8bit(level.red), level_to_8bit(level.green), level_to_8bit(level.blue)};
  }
  // spread[v]: the eight bits of v as eight bytes, the leftmost pixel first,
  // so that the four planes of a byte combine into eight colour numbers at once.
  static const auto spread = [] {
    std::array<uint64_t, 256> table{};
    for (int value = 0; value < 256; ++value)
      for (int pixel = 0; pixel < 8; ++pixel)
        if (value & (0x80 >> pixel)) table[value] |= uint64_t{1} << (8 * pixel);
    return table;
  }();
  const auto& page = graphics.planes[graphics.display_page & 1];
  for (int offset = 0; offset < kPlaneBytesShown; ++offset) {
    const uint64_t numbers = spread[page[0][offset]] | spread[page[1][offset]] << 1 | spread[page[2][offset]] << 2 |
                             spread[page[3][offset]] << 3;
    Rgb* pixel = &out[offset * 8];
    for (int i = 0; i < 8; ++i) pixel[i] = colours[numbers >> (8 * i) & 0x0F];
  }
}

void render_packed(const GraphicsState& graphics, ScreenPixels out) {
  for (int i = 0; i < kScreenPixels; ++i) out[i] = graphics.palette256[graphics.packed[i]];
}

Rgb attribute_colour(uint8_t attribute) {
  return {static_cast<uint8_t>(attribute & kAttributeRed ? 255 : 0),
          static_cast<uint8_t>(attribute & kAttributeGreen ? 255 : 0),
          static_cast<uint8_t>(attribute & kAttributeBlue ? 255 : 0)};
}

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

void draw_cell(ScreenPixels out, int column, int row, const NarrowGlyph& rows, Rgb colour) {
  for (int y = 0; y < kCellHeight; ++y) {
    if (rows[y] == 0) continue;
    Rgb* line = &out[(row * kCellHeight + y) * kScreenWidth + column * kCellWidth];
    for (unsigned bits = rows[y]; bits != 0; bits &= ~(0x80u >> std::countl_zero(uint8_t(bits))))
      line[std::countl_zero(uint8_t(bits))] = colour;
  }
}

// Every row, the console's function-key line included: the console writes
// it into text VRAM like any other text.
void render_text(const MachineState& state, const TextFont& font, ScreenPixels out) {
  const bool blink_off = retraces_begun(state.clock.now_ns) >> kBlinkFramesLog2 & 1;
  for (int row = 0; row < kTextRows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      const uint8_t attribute = state.text.attributes[text_cell_offset(column, row)];
      if (!(attribute & kAttributeVisible)) continue;
      NarrowGlyph glyph = cell_glyph(font, read_text_cell(state.text, column, row));
      if ((attribute & kAttributeBlink) && blink_off) glyph.fill(0);
      if (attribute & kAttributeUnderline) glyph[kCellHeight - 1] = 0xFF;
      if (attribute & kAttributeReverse)
        for (uint8_t& line : glyph) line = static_cast<uint8_t>(~line);
      draw_cell(out, column, row, glyph, attribute_colour(attribute));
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
  const GraphicsState& graphics = state.graphics;
  if (!graphics.display_on) std::fill(out.begin(), out.end(), Rgb{});
  else if (graphics.colour256) render_packed(graphics, out);
  else render_planar(graphics, out);

  render_text(state, font, out);
  if (state.console.cursor_shown) render_cursor(state.console, out);
  if (state.mouse.pointer_shown) render_pointer(state, out);
}

bool same_picture(const MachineState& a, const MachineState& b) {
  const auto blink_phase = [](const MachineState& state) {
    return retraces_begun(state.clock.now_ns) >> kBlinkFramesLog2 & 1;
  };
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
