#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pattern/pattern.hpp"

namespace {

std::string file_name_of(const std::string& given) {
  char buffer[NAME_BUFFER_SIZE];
  copy_pattern_name(buffer, given.c_str());
  pattern_file_name(buffer);
  return buffer;
}

TEST(PatternName, CutAtFirstDotAndGivenTheFixedExtension) {
  const struct {
    const char* given;
    const char* file;
  } cases[] = {
      {"abc", "abc.wpt"},   {"abc.txt", "abc.wpt"},         {"a.b.c", "a.wpt"}, {".abc", ".wpt"},
      {"..\\pat", ".wpt"}, {"old.dir\\pat", "old.wpt"},     {"", ".wpt"},       {"ABC.WPT", "ABC.wpt"},
  };
  for (const auto& c : cases) EXPECT_EQ(file_name_of(c.given), c.file) << "given " << c.given;
}

TEST(PatternName, StripExtensionLooksAtNoMoreThan256Bytes) {
  char long_name[300];
  std::memset(long_name, 'x', sizeof long_name);
  long_name[270] = '.';
  long_name[299] = '\0';
  strip_extension(long_name);
  EXPECT_EQ(std::strlen(long_name), 299u);  // the dot at 270 lies beyond the scan
  long_name[255] = '.';
  strip_extension(long_name);
  EXPECT_EQ(std::strlen(long_name), 255u);
}

TEST(PatternName, LongNamesKeepAtMost75BytesBeforeTheExtension) {
  EXPECT_EQ(file_name_of(std::string(200, 'a')), std::string(75, 'a') + ".wpt");
  EXPECT_EQ(file_name_of(std::string(75, 'b') + ".txt"), std::string(75, 'b') + ".wpt");
  // A dot that the 80-byte buffer no longer holds cannot cut the name.
  EXPECT_EQ(file_name_of(std::string(100, 'c') + ".txt"), std::string(75, 'c') + ".wpt");
  EXPECT_EQ(file_name_of(std::string(10, 'd') + "." + std::string(200, 'e')), std::string(10, 'd') + ".wpt");
}

TEST(PatternName, NeverCutsInsideATwoByteCharacter) {
  // 74 single bytes then one two-byte character: the character would end at
  // byte 76, so it is dropped whole.
  const std::string kanji = "\x88\x9F";  // a two-byte character
  EXPECT_EQ(file_name_of(std::string(74, 'a') + kanji + "zz"), std::string(74, 'a') + ".wpt");
  EXPECT_EQ(file_name_of(std::string(73, 'a') + kanji + "zz"), std::string(73, 'a') + kanji + ".wpt");
  // A second byte of 2Eh would not end the name either way: no Shift JIS byte is a dot.
  std::string all_kanji;
  for (int i = 0; i < 50; ++i) all_kanji += kanji;
  EXPECT_EQ(file_name_of(all_kanji).size(), 74u + 4u);
}

TEST(PatternName, OnlyANameBothProgramsReachIsTakenForANewPattern) {
  const struct {
    std::string name;
    PatternNameCheck check;
  } cases[] = {
      {"abc", PATTERN_NAME_REACHABLE},
      {"abc.txt", PATTERN_NAME_REACHABLE},               // cut at the dot, as both programs cut it
      {"a.?*", PATTERN_NAME_REACHABLE},                  // what the cut drops does not count
      {"\x8A\x47", PATTERN_NAME_REACHABLE},              // a two-byte character
      {std::string(75, 'n') + ".x", PATTERN_NAME_REACHABLE},
      {"", PATTERN_NAME_EMPTY},
      {".abc", PATTERN_NAME_EMPTY},
      {"a b", PATTERN_NAME_BLANK},
      {"a.b c", PATTERN_NAME_BLANK},                     // the programs would read "a.b" and another word
      {"a\tb", PATTERN_NAME_BLANK},
      {"a\rb", PATTERN_NAME_BLANK},
      {std::string(76, 'n'), PATTERN_NAME_TOO_LONG},
      {std::string(38, '\x88') + std::string(38, '\x9F'), PATTERN_NAME_TOO_LONG},
      {"a?", PATTERN_NAME_WILDCARD},                     // the stand-in of a character without a Shift JIS form
      {"*", PATTERN_NAME_WILDCARD},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_pattern_name(c.name.c_str()), c.check) << c.name;
    EXPECT_EQ(*pattern_name_problem(c.check) == '\0', c.check == PATTERN_NAME_REACHABLE) << c.name;
  }
}

}  // namespace
