// The monitor's picture for known video memory, probed at chosen pixels
// against values worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "kit/recording_host.hpp"
#include "pc98/boot.hpp"
#include "pc98/function_key_line.hpp"
#include "pc98/monitor.hpp"
#include "text/shift_jis.hpp"
#include "text/text_font_loader.hpp"

namespace {

using pc98::Rgb;

struct Screen {
  std::vector<Rgb> pixels = std::vector<Rgb>(pc98::kScreenPixels);
  Rgb at(int x, int y) const { return pixels[y * pc98::kScreenWidth + x]; }
};

Screen render(const pc98::MachineState& state, const pc98::TextFont& font) {
  Screen screen;
  pc98::render_screen(state, font, pc98::ScreenPixels(screen.pixels.data(), pc98::kScreenPixels));
  return screen;
}

// Graphics all colour 0 (black), text blank with the normal attribute.
std::unique_ptr<pc98::MachineState> blank_machine() {
  auto state = pc98::boot_state(pc98::ColourMode::colour16);
  for (auto& page : state->graphics.planes)
    for (auto& plane : page) plane.fill(0);
  return state;
}

void put_cell(pc98::MachineState& state, int column, int row, uint8_t low, uint8_t high, uint8_t attribute = 0xE1) {
  const int offset = row * 160 + column * 2;
  state.text.codes[offset] = low;
  state.text.codes[offset + 1] = high;
  state.text.attributes[offset] = attribute;
}

// A two-byte character by JIS code, as the text writer stores it.
void put_jis(pc98::MachineState& state, int column, int row, uint8_t j1, uint8_t j2, uint8_t attribute = 0xE1) {
  put_cell(state, column, row, static_cast<uint8_t>(j1 - 0x20), j2, attribute);
  put_cell(state, column + 1, row, static_cast<uint8_t>(j1 - 0x20), static_cast<uint8_t>(j2 | 0x80), attribute);
}

// A font with one narrow glyph ('A': a vertical bar in pixel column 2) and one
// wide glyph (JIS 2422: the leftmost and the rightmost pixel column lit).
pc98::TextFont small_font() {
  pc98::TextFont font;
  pc98::NarrowGlyph bar{};
  bar.fill(0x20);
  font.set_narrow('A', bar);
  font.set_narrow(' ', pc98::NarrowGlyph{});
  pc98::WideGlyph edges{};
  edges.fill(0x8001);
  font.set_wide(0x24, 0x22, edges);
  pc98::add_pc98_symbols(font);
  return font;
}

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

TEST(Renderer, GraphicsThroughThePaletteInBothModes) {
  const pc98::TextFont font = small_font();
  auto state = blank_machine();
  pc98::set_planar_pixel(state->graphics.planes[0], 10, 20, 5);
  pc98::set_planar_pixel(state->graphics.planes[1], 10, 20, 9);
  state->graphics.palette16[5] = {15, 8, 1};
  state->graphics.palette16[9] = {0, 2, 4};
  EXPECT_EQ(render(*state, font).at(10, 20), (Rgb{255, 136, 17}));  // level L shows as 17 L
  EXPECT_EQ(render(*state, font).at(11, 20), kBlack);

  state->graphics.display_page = 1;
  EXPECT_EQ(render(*state, font).at(10, 20), (Rgb{0, 34, 68}));

  state->graphics.display_on = false;
  EXPECT_EQ(render(*state, font).at(10, 20), kBlack);

  state->graphics.display_on = true;
  state->graphics.colour256 = true;
  state->graphics.packed[20 * 640 + 10] = 200;
  state->graphics.palette256[200] = {1, 2, 3};
  EXPECT_EQ(render(*state, font).at(10, 20), (Rgb{1, 2, 3}));
}

TEST(Renderer, CharactersSitInTheirCellsInTheAttributeColour) {
  const pc98::TextFont font = small_font();
  auto state = blank_machine();
  put_cell(*state, 3, 2, 'A', 0);               // cell x 24-31, y 32-47
  put_cell(*state, 5, 2, 'A', 0, 0x41);         // red
  put_cell(*state, 7, 2, 'A', 0, 0x40);         // not visible
  put_cell(*state, 9, 2, 'A', 0, 0xE5);         // reverse
  put_jis(*state, 20, 4, 0x24, 0x22, 0x81);     // green, x 160-175, y 64-79
  const Screen screen = render(*state, font);
  EXPECT_EQ(screen.at(24 + 2, 32), kWhite);
  EXPECT_EQ(screen.at(24 + 3, 40), kBlack);
  EXPECT_EQ(screen.at(40 + 2, 47), (Rgb{255, 0, 0}));
  EXPECT_EQ(screen.at(56 + 2, 40), kBlack);
  EXPECT_EQ(screen.at(72 + 2, 40), kBlack);
  EXPECT_EQ(screen.at(72 + 3, 40), kWhite);
  const Rgb green{0, 255, 0};
  EXPECT_EQ(screen.at(160, 70), green);        // leftmost column, in the left cell
  EXPECT_EQ(screen.at(175, 70), green);        // rightmost column, in the right cell
  EXPECT_EQ(screen.at(167, 70), kBlack);
  EXPECT_EQ(screen.at(168, 70), kBlack);
}

TEST(Renderer, CodesWithoutGlyphsShowAPlaceholder) {
  const pc98::TextFont font = small_font();
  auto state = blank_machine();
  put_cell(*state, 0, 0, 'B', 0);          // no narrow glyph
  put_jis(*state, 2, 0, 0x30, 0x21);       // no wide glyph
  put_cell(*state, 4, 0, 0x10, 0x05);      // not a JIS code at all
  const Screen screen = render(*state, font);
  for (const int cell : {0, 2, 3, 4}) {
    int lit = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) lit += screen.at(cell * 8 + x, y) == kWhite;
    EXPECT_GT(lit, 10) << "cell " << cell;
  }
}

TEST(Renderer, FramePiecesJoinIntoOneLine) {
  const pc98::TextFont font = small_font();
  auto state = blank_machine();
  // A box of inner width 1 and height 1 at the top left: ┌─┐ / │ │ / └─┘.
  const uint8_t pieces[3][3] = {{0x33, 0x25, 0x37}, {0x27, 0, 0x27}, {0x3B, 0x25, 0x3F}};
  for (int row = 0; row < 3; ++row)
    for (int piece = 0; piece < 3; ++piece)
      if (pieces[row][piece]) put_jis(*state, piece * 2, row, 0x2C, pieces[row][piece]);
  const Screen screen = render(*state, font);
  // The top line runs from the corner's middle (x 7) to the far corner's middle (x 39).
  EXPECT_EQ(screen.at(6, 7), kBlack);
  for (int x = 7; x <= 39; ++x) EXPECT_EQ(screen.at(x, 7), kWhite) << x;
  EXPECT_EQ(screen.at(40, 7), kBlack);
  // The left side runs down without a gap from the top line to the bottom line.
  for (int y = 7; y <= 39; ++y) EXPECT_EQ(screen.at(7, y), kWhite) << y;
  EXPECT_EQ(screen.at(7, 6), kBlack);
  EXPECT_EQ(screen.at(7, 40), kBlack);
  EXPECT_EQ(screen.at(20, 20), kBlack);  // the inside stays clear
}

TEST(Renderer, GraphicSymbolsAreDrawn) {
  const pc98::TextFont font = small_font();
  auto state = blank_machine();
  put_cell(*state, 0, 0, 0x84, 0);  // lower half block
  put_cell(*state, 1, 0, 0x8C, 0);  // left half block
  put_cell(*state, 2, 0, 0x96, 0);  // horizontal line
  const Screen screen = render(*state, font);
  EXPECT_EQ(screen.at(0, 7), kBlack);
  EXPECT_EQ(screen.at(7, 8), kWhite);
  EXPECT_EQ(screen.at(8 + 3, 0), kWhite);
  EXPECT_EQ(screen.at(8 + 4, 15), kBlack);
  EXPECT_EQ(screen.at(16, 7), kWhite);
  EXPECT_EQ(screen.at(23, 7), kWhite);
  EXPECT_EQ(screen.at(20, 6), kBlack);
}

TEST(Renderer, CursorFunctionKeysAndPointerLieOnTop) {
  const pc98::TextFont font = small_font();
  auto state = blank_machine();
  put_cell(*state, 0, 24, 'A', 0);
  state->console.cursor_shown = true;
  state->console.cursor_column = 4;
  state->console.cursor_row = 1;
  state->graphics.palette16[7] = {3, 6, 9};
  state->mouse.pointer_shown = true;
  state->mouse.x = 300;
  state->mouse.y = 200;
  Screen screen = render(*state, font);
  EXPECT_EQ(screen.at(32, 16), kWhite);        // the cursor's cell in reverse
  EXPECT_EQ(screen.at(2, 384), kWhite);        // row 24 still shows the text
  EXPECT_EQ(screen.at(301, 205), (Rgb{51, 102, 153}));  // inside the arrow: colour 7
  EXPECT_EQ(screen.at(299, 205), kBlack);
}

// The console writes the function-key line into text VRAM; the monitor and
// the text dump both show it from there, cell for cell.
TEST(Renderer, FunctionKeyLabelsShowWhereTextVramHoldsThem) {
  testing_support::BoundMachine m;
  dos_write("\033[>1l", 6);
  pc98::MachineState& state = m.state();
  state.graphics.display_on = false;  // text over black
  const pc98::TextFont& font = frontend::text_font();
  const Screen screen = render(state, font);

  std::string expected_row(pc98::kTextColumns, ' ');
  for (int key = 0; key < pc98::kFunctionKeyCount; ++key)
    expected_row.replace(static_cast<size_t>(pc98::function_key_column(key)), pc98::kFunctionKeyLabels[key].size(),
                         pc98::kFunctionKeyLabels[key]);
  const std::string dump = frontend::text_screen_utf8(state.text);
  const std::string dumped_row = dump.substr(dump.rfind('\n', dump.size() - 2) + 1);
  EXPECT_EQ(dumped_row, expected_row.substr(0, expected_row.find_last_not_of(' ') + 1) + "\n");

  for (int column = 0; column < pc98::kTextColumns; ++column) {
    const uint8_t code = static_cast<uint8_t>(expected_row[static_cast<size_t>(column)]);
    const bool in_a_field = state.text.attributes[pc98::text_cell_offset(column, pc98::kFunctionKeyRow)] &
                            pc98::kAttributeReverse;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool lit = (font.narrow[code][y] >> (7 - x) & 1) != in_a_field;  // a field is in reverse video
        ASSERT_EQ(screen.at(column * 8 + x, pc98::kFunctionKeyRow * 16 + y), lit ? kWhite : kBlack)
            << "column " << column << " pixel " << x << "," << y;
      }
  }
}

TEST(Renderer, ShinonomeFontsGiveTheKanjiKanaAndYenSign) {
  const pc98::TextFont& font = frontend::text_font();
  auto lit_pixels = [](const auto& glyph) {
    int lit = 0;
    for (auto row : glyph) lit += std::popcount(static_cast<unsigned>(row));
    return lit;
  };
  EXPECT_GT(lit_pixels(font.wide[pc98::TextFont::wide_index(0x34, 0x41)]), 20);  // 漢
  EXPECT_GT(lit_pixels(font.narrow[0xB1]), 10);                                 // half-width ア
  // 5Ch is the yen sign: two arms meeting over a stem with a crossbar, where
  // a backslash would have one pixel a row.
  int rows_with_two = 0;
  for (uint8_t row : font.narrow[0x5C]) rows_with_two += std::popcount(row) >= 2;
  EXPECT_GE(rows_with_two, 6);
  EXPECT_TRUE(font.narrow_present[0xF2]);  // the yen kanji, narrowed
}

}  // namespace
