// The text-screen writer against the machine's text VRAM: the bytes of the
// code plane after each call, with the attribute plane left alone.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "screen/text.hpp"
#include "screen_machine.hpp"

namespace {

using screen_testing::ScreenMachine;
using CodePlane = std::array<uint8_t, pc98::kTextPlaneBytes>;

constexpr uint8_t kUntouched = 0x5A;

// A machine whose code and attribute planes hold marker bytes, so that every
// store shows and a stray one into the attributes does too.
struct TextMachine : ScreenMachine {
  TextMachine() {
    state().text.codes.fill(kUntouched);
    for (size_t i = 0; i < state().text.attributes.size(); ++i) state().text.attributes[i] = static_cast<uint8_t>(i * 7);
    attributes_before = state().text.attributes;
  }
  // The code plane as it was, with the given cells replaced.
  CodePlane expect_cells(std::initializer_list<std::array<int, 4>> cells) {  // column, row, low, high
    CodePlane expected;
    expected.fill(kUntouched);
    for (const auto& [column, row, low, high] : cells) {
      expected[row * 160 + column * 2] = static_cast<uint8_t>(low);
      expected[row * 160 + column * 2 + 1] = static_cast<uint8_t>(high);
    }
    return expected;
  }
  decltype(pc98::TextState::attributes) attributes_before;
};

TEST(SjisToJis, ConvertsByArithmetic) {
  struct Case {
    uint8_t lead, trail, jis1, jis2;
  };
  const Case cases[] = {
      {0x81, 0x40, 0x21, 0x21}, {0x81, 0x7E, 0x21, 0x5F}, {0x81, 0x80, 0x21, 0x60}, {0x81, 0x9E, 0x21, 0x7E},
      {0x81, 0x9F, 0x22, 0x21}, {0x81, 0xA1, 0x22, 0x23}, {0x9F, 0xFC, 0x5E, 0x7E}, {0xE0, 0x40, 0x5F, 0x21},
      {0xEF, 0xFC, 0x7E, 0x7E}, {0xF0, 0x40, 0x7F, 0x21}, {0x86, 0xB1, 0x2C, 0x33}, {0x86, 0xBD, 0x2C, 0x3F},
      {0x88, 0x9F, 0x30, 0x21},  // the first kanji
  };
  for (const Case& c : cases) {
    unsigned char lead = c.lead, trail = c.trail;
    sjis_to_jis(lead, trail);
    EXPECT_EQ(lead, c.jis1) << std::hex << int(c.lead) << " " << int(c.trail);
    EXPECT_EQ(trail, c.jis2) << std::hex << int(c.lead) << " " << int(c.trail);
  }
}

TEST(PutText, TwoByteCharacterFillsTwoCellsAndNoAttribute) {
  TextMachine m;
  put_text("\x81\xA1", 2, 3);  // ■
  EXPECT_EQ(m.state().text.codes, m.expect_cells({{2, 3, 0x02, 0x23}, {3, 3, 0x02, 0xA3}}));
  EXPECT_EQ(m.state().text.codes[484], 0x02);
  EXPECT_EQ(m.state().text.codes[487], 0xA3);
  EXPECT_EQ(m.state().text.attributes, m.attributes_before);
}

TEST(PutText, SingleByteCharactersTabsAndKatakanaTakeOneCell) {
  TextMachine m;
  put_text("a\tb\xB1\x80\xFD" "\x81\xA1", 0, 0);  // a, tab, b, ｱ, 80h, FDh, ■
  EXPECT_EQ(m.state().text.codes, m.expect_cells({{0, 0, 'a', 0},
                                                  {1, 0, 0x20, 0},
                                                  {2, 0, 'b', 0},
                                                  {3, 0, 0xB1, 0},
                                                  {4, 0, 0x80, 0},
                                                  {5, 0, 0xFD, 0},
                                                  {6, 0, 0x02, 0x23},
                                                  {7, 0, 0x02, 0xA3}}));
  EXPECT_EQ(m.state().text.attributes, m.attributes_before);
}

TEST(PutText, EmptyStringAndLoneLeadByte) {
  TextMachine m;
  put_text("", 10, 10);
  EXPECT_EQ(m.state().text.codes, m.expect_cells({}));
  // The lead byte at the end is dropped; what lies past the terminator is never read.
  const char text[] = {'A', '\x81', '\0', '\x40', '\0'};
  put_text(text, 0, 1);
  EXPECT_EQ(m.state().text.codes, m.expect_cells({{0, 1, 'A', 0}}));
}

TEST(PutText, ColumnPastTheRightEdgeLandsOnTheNextRow) {
  TextMachine m;
  put_text("xy", 79, 0);
  EXPECT_EQ(m.state().text.codes, m.expect_cells({{79, 0, 'x', 0}, {0, 1, 'y', 0}}));
}

TEST(PutText, StoresPastTheCodePlaneAreDropped) {
  TextMachine m;
  // Row 51 ends the code plane at column 16: the right half of a character
  // at column 15 and anything further would fall into the attributes.
  put_kanji_cell(0x22, 0x23, 15, 51);
  put_ank_cell('z', 16, 51);
  put_text("\x81\xA1", 200, 200);
  CodePlane expected = m.expect_cells({});
  expected[8190] = 0x02;
  expected[8191] = 0x23;
  EXPECT_EQ(m.state().text.codes, expected);
  EXPECT_EQ(m.state().text.attributes, m.attributes_before);
}

// Which piece each cell of a box shows, as (low, high) of its code.
std::array<int, 2> piece_cell(char piece, bool right_half) {
  int low = 0x0C, jis2 = 0;
  switch (piece) {
    case '<': jis2 = 0x33; break;  // top-left
    case '-': jis2 = 0x25; break;  // top and bottom edge
    case '>': jis2 = 0x37; break;  // top-right
    case '|': jis2 = 0x27; break;  // sides
    case ' ': low = 0x01, jis2 = 0x21; break;  // full-width space
    case '[': jis2 = 0x3B; break;  // bottom-left
    case ']': jis2 = 0x3F; break;  // bottom-right
  }
  return {low, right_half ? jis2 | 0x80 : jis2};
}

// The code plane expected after draw_frame, built from the box's outline.
CodePlane framed(int first_column, int top_row, int width, int height) {
  CodePlane expected;
  expected.fill(kUntouched);
  const int pieces = width + 2;
  for (int line = 0; line < height + 2; ++line) {
    for (int piece = 0; piece < pieces; ++piece) {
      const bool top = line == 0, bottom = line == height + 1, left = piece == 0, right = piece == pieces - 1;
      const char kind = top ? (left ? '<' : right ? '>' : '-')
                        : bottom ? (left ? '[' : right ? ']' : '-')
                                 : (left || right ? '|' : ' ');
      for (int half = 0; half < 2; ++half) {
        const auto [low, high] = piece_cell(kind, half == 1);
        const int at = (top_row + line) * 160 + (first_column + 2 * piece + half) * 2;
        expected[at] = static_cast<uint8_t>(low);
        expected[at + 1] = static_cast<uint8_t>(high);
      }
    }
  }
  return expected;
}

TEST(DrawFrame, CoversItsExtentsAndClearsTheInside) {
  struct Case {
    uint8_t x, row, width, height;
  };
  const Case cases[] = {
      {0, 2, 16, 16},  // the editor's grid frame: columns 0-35, rows 2-19
      {0, 0, 38, 10},  // all 80 columns
      {5, 4, 0, 3},    // corners and sides only, 4 columns wide
      {3, 20, 6, 0},   // the bottom line right under the top line
  };
  for (const Case& c : cases) {
    TextMachine m;
    draw_frame(c.x, c.row, c.width, c.height);
    EXPECT_EQ(m.state().text.codes, framed(2 * c.x, c.row, c.width, c.height))
        << int(c.x) << "," << int(c.row) << " " << int(c.width) << "x" << int(c.height);
    EXPECT_EQ(m.state().text.attributes, m.attributes_before);
  }
}

TEST(DrawFrame, NegativeCountsAddNothingAndWidthStopsAtTheFullScreen) {
  TextMachine negative;
  draw_frame(1, 1, 0xFE, 0x80);  // -2 and -128
  EXPECT_EQ(negative.state().text.codes, framed(2, 1, 0, 0));
  // An inside wider than 38 does not fit the line buffer: it is drawn 38 wide.
  TextMachine wide;
  draw_frame(0, 0, 100, 1);
  EXPECT_EQ(wide.state().text.codes, framed(0, 0, 38, 1));
}

}  // namespace
