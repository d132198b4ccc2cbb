#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "headless/console_mirror.hpp"
#include "kit/recording_host.hpp"
#include "text/shift_jis.hpp"
#include "pc98/boot.hpp"

namespace {

std::string mirrored(bool terminal, const std::string& bytes) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = ::open_memstream(&buffer, &size);
  frontend::ConsoleMirror mirror(out, terminal);
  // Split in two writes, inside a character and inside a sequence.
  const size_t half = bytes.size() / 2;
  mirror.write({reinterpret_cast<const uint8_t*>(bytes.data()), half});
  mirror.write({reinterpret_cast<const uint8_t*>(bytes.data()) + half, bytes.size() - half});
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(ConsoleMirror, PipesGetTheExactBytesTerminalsReadableUtf8) {
  const std::string program = "\033[>5h\x83\x74\x83\x40\x83\x43\x83\x8B\033[2J\r\n";  // "ファイル"
  EXPECT_EQ(mirrored(false, program), program);
  EXPECT_EQ(mirrored(true, program), "ファイル\033[2J\n");
}

TEST(ConsoleMirror, TerminalsGetNoSequenceWithAControlOrNonAsciiByteInside) {
  // Each would reach the terminal cut short (at the NUL) or garbled; the
  // text after it still shows.
  for (const std::string& broken : {std::string("\033[1\0f", 5), std::string("\033[\0332J"), std::string("\033[\x82m")}) {
    SCOPED_TRACE(broken);
    EXPECT_EQ(mirrored(true, broken + "ok"), "ok");
  }
}

TEST(ConsoleMirror, TerminalsGetOnlySequencesThatDraw) {
  // Cursor position, erasing and colours pass; a device-status query, a
  // mode switch or a window operation (which a pattern name could carry into
  // a message) does not.
  EXPECT_EQ(mirrored(true, "[4;44Hx[K[1m"), "[4;44Hx[K[1m");
  for (const char* dropped : {"[6n", "[?25l", "[21t", "[c"}) {
    SCOPED_TRACE(dropped + 1);
    EXPECT_EQ(mirrored(true, std::string(dropped) + "ok"), "ok");
  }
}

// The mirror reads escape sequences as the console does: one that ends in
// time is a sequence to both, a runaway one is dropped by both, with the
// bytes after it text again.
TEST(ConsoleMirror, EndsEverySequenceWhereTheConsoleEndsIt) {
  const struct {
    std::string written;
    const char* terminal;  // what a terminal is shown
    const char* screen;    // what the console leaves on row 0
  } cases[] = {
      {"\033[" + std::string(15, '0') + "1Hok", "\033[0000000000000001Hok", "ok"},  // 16 bytes, then the final
      {"\033[" + std::string(17, '0') + "Hok", "Hok", "Hok"},                     // 17 bytes without one
      {"\033Xok", "ok", "ok"},                                                  // ESC and no "["
      // ESC taken as the second byte of a two-byte character: no character
      // of the standard, and the dump leaves it out.
      {"\x81\033[2Jok", "\xEF\xBF\xBD[2Jok", "[2Jok"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    testing_support::BoundMachine m;
    const std::string start = "\033[2J";
    dos_write(start.data(), static_cast<int>(start.size()));
    dos_write(c.written.data(), static_cast<int>(c.written.size()));
    const std::string screen = frontend::text_screen_utf8(m.state().text);
    EXPECT_EQ(screen.substr(0, screen.find('\n')), c.screen);
    EXPECT_EQ(mirrored(true, c.written), c.terminal);
  }
}

TEST(TextScreen, CellsReadBackAsUtf8RowsWithBoxPiecesAndHalves) {
  auto state = pc98::boot_state(pc98::ColourMode::colour16);
  auto put = [&](int column, int row, uint8_t low, uint8_t high) {
    state->text.codes[row * 160 + column * 2] = low;
    state->text.codes[row * 160 + column * 2 + 1] = high;
  };
  put(0, 0, 'A', 0);
  put(1, 0, 0x02, 0x23), put(2, 0, 0x02, 0xA3);  // "■"
  put(3, 0, 0x0C, 0x33), put(4, 0, 0x0C, 0xB3);  // the frame's top-left corner
  put(5, 0, 0xB1, 0);                            // half-width katakana "ｱ"
  const std::string screen = frontend::text_screen_utf8(state->text);
  EXPECT_EQ(screen.substr(0, screen.find('\n')), "A■┌ｱ");
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 25);
}

}  // namespace
