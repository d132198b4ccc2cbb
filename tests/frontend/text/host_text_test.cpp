// The user's text to the programs' Shift JIS and back, and the host's names
// for the programs' files (the tests run in a UTF-8 or the C locale, both
// UTF-8 to the conversion).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "text/host_text.hpp"

namespace {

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
  for (const auto& text : cases) {
    const frontend::ShiftJisText converted = frontend::host_text_to_shift_jis(text.typed);
    EXPECT_EQ(converted.bytes, text.shift_jis) << text.typed;
    EXPECT_EQ(converted.stand_ins, 0u) << text.typed;
  }
}

TEST(HostText, WhatHasNoShiftJisFormBecomesTheStandInAndIsNamedOnce) {
  const struct {
    std::string typed, shift_jis, notice;
  } cases[] = {
      {"abc café", "abc caf?", "'é' has no Shift JIS form; the program reads '?' in its place"},
      {"a😀b", "a?b", "'😀' has no Shift JIS form; the program reads '?' in its place"},
      {"ab\x8A\x47", "ab?G", "byte 8A at 3 is not UTF-8 text; the program reads '?' in its place"},  // Shift JIS as it is
      {"\xE7\xB5", "??", "byte E7 at 1 is not UTF-8 text, and 1 more; the program reads '?' in the place of each"},
      {"\xC0\xAF", "??", "byte C0 at 1 is not UTF-8 text, and 1 more; the program reads '?' in the place of each"},
      {"\xED\xA0\x80x", "???x", "byte ED at 1 is not UTF-8 text, and 2 more; the program reads '?' in the place of each"},
      {"é絵ü", "?\x8A\x47?", "'é' has no Shift JIS form, and 1 more; the program reads '?' in the place of each"},
  };
  for (const auto& text : cases) {
    const frontend::ShiftJisText converted = frontend::host_text_to_shift_jis(text.typed);
    EXPECT_EQ(converted.bytes, text.shift_jis) << text.typed;
    EXPECT_EQ(frontend::stand_in_notice(converted), text.notice) << text.typed;
  }
  EXPECT_EQ(frontend::stand_in_notice(frontend::host_text_to_shift_jis("abc")), "");
}

TEST(HostText, ProgramsFilesAreNamedOnTheDiskAsTheUserTypedThem) {
  EXPECT_EQ(frontend::host_file_name("\x8A\x47.wpt"), "絵.wpt");
  EXPECT_EQ(frontend::host_file_name("sub/\x95\x5C.wpt"), "sub/表.wpt");
  EXPECT_EQ(frontend::host_file_name("a\\b~.wpt"), "a\\b~.wpt");
  EXPECT_EQ(frontend::shift_jis_to_host_text("\x83\x65\x83\x58\x83\x67!"), "テスト!");
}

TEST(HostText, NamesThatWouldNotReadBackKeepTheirBytesAndStayApart) {
  const struct {
    std::string dos_name, host_name;
  } cases[] = {
      {"x\x81.wpt", "x\x81.wpt"},                  // a lone lead byte: no text
      {"\x87\x90.wpt", "\x87\x90.wpt"},            // NEC's "≒", which reads back as 81E0
      {"\x81\xE0.wpt", "≒.wpt"},                   // the "≒" that does
      {"\xED\x40", "\xED\x40"},                    // an NEC-selected IBM code, read back in IBM's row
      {"\xE2\x89\x92.wpt", "\xFF\xE2\x89\x92.wpt"},  // bytes that are "≒.wpt" in UTF-8 as they stand: marked
      {"\xFF\x81", "\xFF\xFF\x81"},                // bytes that begin with the mark: marked again
      {"\x8A\x47/\x87\x90", "絵/\x87\x90"},        // each folder on its own
  };
  for (const auto& name : cases) EXPECT_EQ(frontend::host_file_name(name.dos_name), name.host_name) << name.host_name;
}

// Every DOS name of one character code, one byte or two, has a host name of
// its own, and a name whose conversion reads back as its bytes is shown so.
TEST(HostText, EveryOneAndTwoByteNameHasItsOwnHostName) {
  std::map<std::string, std::string> dos_name_of;
  size_t readable = 0;
  const auto add = [&](const std::string& dos_name) {
    if (dos_name.find('\0') != std::string::npos || dos_name.find('/') != std::string::npos) return;
    const std::string host = frontend::host_file_name(dos_name);
    const auto [at, added] = dos_name_of.emplace(host, dos_name);
    EXPECT_TRUE(added) << "two DOS names share the host name of " << host;
    if (host != dos_name) ++readable;
  };
  for (int first = 0; first < 256; ++first) {
    add(std::string(1, static_cast<char>(first)));
    for (int second = 0; second < 256; ++second) add({static_cast<char>(first), static_cast<char>(second)});
  }
  // Kanji, kana and the symbols: the most of them show as text.
  EXPECT_GT(readable, 7000u);
}

}  // namespace
