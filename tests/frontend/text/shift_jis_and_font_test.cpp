#include "text/shift_jis.hpp"
#include "text/text_font_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The same cases hold for the native build (iconv) and the browser's (tables
// written from it), so they check that the two convert alike.
TEST(ShiftJis, TextReadsAsIconvReadsIt) {
  const struct {
    std::string shift_jis, utf8;
  } cases[] = {
      {"A", "A"},         {"\x5C", "\\"},       {"\x7E", "~"},      {"\xA1", "｡"},          {"\xDF", "ﾟ"},
      {"\x82\xA0", "あ"}, {"\x81\x5F", "＼"},  {"\x87\x40", "①"}, {"\x88\x9F", "亜"},      {"\xFC\x4B", "黑"},
      {"\x85\x40", "\uFFFD"}, {"\x82", "\uFFFD"}, {"\x82\x20", "\uFFFD"}, {"", ""},  // no character; cut short
      {"\x86\xA5", "│"},  // the PC-98's own box piece
  };
  for (const auto& c : cases) EXPECT_EQ(frontend::shift_jis_to_utf8(c.shift_jis), c.utf8) << c.utf8;
}

TEST(ShiftJis, ACharacterTypedGetsTheCodeIconvPicks) {
  const struct {
    std::string utf8, shift_jis;
  } cases[] = {
      {"a", "a"},           {"あ", "\x82\xA0"}, {"ｱ", "\xB1"},         {"①", "\x87\x40"},
      {"∵", "\x81\xE6"},    {"¬", "\x81\xCA"},  {"〜", "\x81\x60"},    {"№", "\x87\x82"},  // codes with two Unicode forms or two codes
      {"€", ""},            {"😀", ""},          {"\xE3\x81", ""},      {"\xC1\x81", ""},    // none; cut short; overlong
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(frontend::utf8_character_to_shift_jis(c.utf8), c.shift_jis) << c.utf8;
}

TEST(TextFont, HoldsTheShinonomeGlyphsAndThePc98Symbols) {
  const pc98::TextFont& font = frontend::text_font();
  const auto lit = [](const auto& glyph) { return std::any_of(glyph.begin(), glyph.end(), [](auto row) { return row != 0; }); };
  EXPECT_TRUE(font.narrow_present['A'] && lit(font.narrow['A']));
  EXPECT_TRUE(font.narrow_present[0xB1] && lit(font.narrow[0xB1]));  // half-width katakana
  EXPECT_TRUE(font.narrow_present[0x87] && lit(font.narrow[0x87]));  // a PC-98 block symbol
  EXPECT_TRUE(font.narrow_present[' '] && !lit(font.narrow[' ']));
  const int a = pc98::TextFont::wide_index(0x24, 0x22);  // あ
  EXPECT_TRUE(font.wide_present[a] && lit(font.wide[a]));
  EXPECT_NE(font.wide[a], font.wide[pc98::TextFont::wide_index(0x24, 0x24)]);
}

}  // namespace
