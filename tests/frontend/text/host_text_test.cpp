// The user's text to the programs' Shift JIS and back, and the host's names
// for the programs' files (the tests run in a UTF-8 or the C locale, both
// UTF-8 to the conversion).
#include <gtest/gtest.h>

#include <string>

#include "files/failure.hpp"
#include "text/host_text.hpp"

namespace {

using frontend::Failure;

TEST(HostText, TheUsersTextReachesTheProgramsInShiftJis) {
  EXPECT_EQ(frontend::host_encoding(), "UTF-8");
  const struct {
    std::string typed, shift_jis;
  } cases[] = {
      {"abc.txt -x\\~", "abc.txt -x\\~"},    // ASCII as it is, backslash and tilde included
      {"絵", "\x8A\x47"},
      {"テスト", "\x83\x65\x83\x58\x83\x67"},
      {"ﾊﾟ", "\xCA\xDF"},                   // half-width kana: one byte each
      {"表", "\x95\x5C"},                   // a trail byte that is "\" in ASCII
      {"～〜", "\x81\x60\x81\x60"},         // the full-width tilde and the wave dash an input method types
      {"①", "\x87\x40"},                    // NEC's circled digits
  };
  for (const auto& text : cases) EXPECT_EQ(frontend::host_text_to_shift_jis(text.typed), text.shift_jis) << text.typed;
}

TEST(HostText, TextWithoutAShiftJisFormIsRefusedNamingWhatIsWrong) {
  const struct {
    std::string typed, message;
  } cases[] = {
      {"a😀b", "'😀' has no Shift JIS form"},
      {"é", "'é' has no Shift JIS form"},
      {"ab\x8A\x47", "byte 8A at 3 is not UTF-8 text"},      // Shift JIS given as it is
      {"\xE7\xB5", "byte E7 at 1 is not UTF-8 text"},        // a character cut short
      {"\xC0\xAF", "byte C0 at 1 is not UTF-8 text"},        // an overlong "/"
  };
  for (const auto& text : cases) {
    try {
      frontend::host_text_to_shift_jis(text.typed);
      ADD_FAILURE() << text.message;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), text.message);
      EXPECT_EQ(failure.kind(), frontend::FailureKind::bad_input);
    }
  }
}

TEST(HostText, ProgramsFilesAreNamedOnTheDiskAsTheUserTypedThem) {
  EXPECT_EQ(frontend::host_file_name("\x8A\x47.wpt"), "絵.wpt");
  EXPECT_EQ(frontend::host_file_name("sub/\x95\x5C.wpt"), "sub/表.wpt");
  EXPECT_EQ(frontend::host_file_name("a\\b~.wpt"), "a\\b~.wpt");
  // Bytes that are no Shift JIS text keep their bytes: a lone lead byte.
  EXPECT_EQ(frontend::host_file_name("x\x81.wpt"), "x\x81.wpt");
  EXPECT_EQ(frontend::shift_jis_to_host_text("\x83\x65\x83\x58\x83\x67!"), "テスト!");
}

}  // namespace
