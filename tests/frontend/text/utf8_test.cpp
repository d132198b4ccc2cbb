// The one UTF-8 codec: strict, so that the user's text is measured and
// decoded alike wherever it is read.
#include <gtest/gtest.h>

#include <string>

#include "text/utf8.hpp"

namespace {

TEST(Utf8, OnlyTheShortestFormOfAScalarValueIsACharacter) {
  const struct {
    std::string bytes;
    size_t length;
  } cases[] = {
      {"a", 1},           {"\xC3\xA9", 2},          {"\xE7\xB5\xB5", 3},     {"\xF0\x9F\x98\x80", 4},
      {"\xF4\x8F\xBF\xBF", 4},                      // U+10FFFF, the last
      {"", 0},            {"\x80", 0},              {"\xC0\xAF", 0},         {"\xC1\xBF", 0},  // overlong
      {"\xE0\x9F\xBF", 0},                          // overlong in three bytes
      {"\xED\xA0\x80", 0}, {"\xED\xBF\xBF", 0},     // surrogates
      {"\xF0\x8F\xBF\xBF", 0},                      // overlong in four bytes
      {"\xF4\x90\x80\x80", 0}, {"\xF5\x80\x80\x80", 0}, {"\xFF", 0},  // past U+10FFFF
      {"\xE7\xB5", 0},    {"\xE7\x41\xB5", 0},      // cut short, or broken by an ASCII byte
  };
  for (const auto& c : cases) EXPECT_EQ(frontend::utf8_character_length(c.bytes), c.length) << testing::PrintToString(c.bytes);
}

TEST(Utf8, EveryScalarValueGoesOutAndComesBackAlone) {
  for (uint32_t point = 0; point <= 0x10FFFF; ++point) {
    if (point >= 0xD800 && point <= 0xDFFF) continue;
    std::string bytes;
    frontend::append_utf8(bytes, point);
    uint32_t decoded = 0xFFFFFFFF;
    ASSERT_EQ(frontend::decode_utf8(bytes + "x", decoded), bytes.size()) << point;
    ASSERT_EQ(decoded, point);
  }
}

}  // namespace
