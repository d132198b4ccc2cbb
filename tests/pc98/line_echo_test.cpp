// The console's echo of a line while it is typed: characters shown at the
// cursor as the host reports them, taken back on Backspace also across a
// wrapped line end and a scroll, and never shown twice when the line is
// handed over.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "kit/recording_host.hpp"

namespace {

void write(const char* text) { dos_write(text, static_cast<int>(std::strlen(text))); }

uint16_t cell(const pc98::MachineState& state, int column, int row) {
  const int offset = row * 160 + column * 2;
  return static_cast<uint16_t>(state.text.codes[offset] | state.text.codes[offset + 1] << 8);
}

// Types through the echo as a window does, then hands over a line.
class TypingHost : public testing_support::RecordingHost {
 public:
  std::optional<pc98::ConsoleLine> typed_console_line(pc98::LineEcho& echo) override {
    typing(echo);
    return pc98::ConsoleLine{handed_over};
  }
  std::function<void(pc98::LineEcho&)> typing;
  std::string handed_over;
};

struct TypingMachine : testing_support::BoundMachine<TypingHost> {
  std::string read_line() {
    std::string line;
    for (int byte; (byte = dos_read_byte()) != -1 && byte != '\n';) line.push_back(static_cast<char>(byte));
    return line;
  }
};

TEST(LineEcho, TypedCharactersShowAtOnceAndBackspaceBlanksTheirCells) {
  TypingMachine m;
  write("\033[2J\033[3;5H");
  m.host.typing = [&m](pc98::LineEcho& echo) {
    echo.typed("a");
    echo.typed("\x8A\x47");  // 絵, two cells
    EXPECT_EQ(cell(m.state(), 4, 2), 'a');
    EXPECT_NE(cell(m.state(), 5, 2), ' ');
    EXPECT_NE(cell(m.state(), 6, 2), ' ');
    echo.erased();
    EXPECT_EQ(cell(m.state(), 5, 2), ' ');
    EXPECT_EQ(cell(m.state(), 6, 2), ' ');
    EXPECT_EQ(m.state().console.cursor_column, 5);
    echo.typed("b");
  };
  m.host.handed_over = "ab";
  EXPECT_EQ(m.read_line(), "ab");
  EXPECT_EQ(cell(m.state(), 4, 2), 'a');
  EXPECT_EQ(cell(m.state(), 5, 2), 'b');
  EXPECT_EQ(cell(m.state(), 6, 2), ' ');  // the console did not echo the line a second time
  EXPECT_EQ(m.state().console.cursor_row, 3);
  EXPECT_EQ(m.state().console.cursor_column, 0);
}

TEST(LineEcho, BackspaceGoesBackAcrossAWrappedLineEndAndAScroll) {
  TypingMachine m;
  write("\033[>1h\033[2J\033[25;79H");  // the bottom row, two columns before its end
  m.host.typing = [&m](pc98::LineEcho& echo) {
    echo.typed("x");
    echo.typed("\x8A\x47");  // does not fit in the last column: wraps, and the screen scrolls
    EXPECT_EQ(cell(m.state(), 78, 23), 'x');
    EXPECT_NE(cell(m.state(), 0, 24), ' ');
    echo.erased();
    EXPECT_EQ(cell(m.state(), 0, 24), ' ');
    EXPECT_EQ(m.state().console.cursor_row, 24);
    EXPECT_EQ(m.state().console.cursor_column, 0);
    echo.erased();
    EXPECT_EQ(cell(m.state(), 78, 23), ' ');
    EXPECT_EQ(m.state().console.cursor_row, 23);
    EXPECT_EQ(m.state().console.cursor_column, 78);
  };
  m.host.handed_over = "";
  EXPECT_EQ(m.read_line(), "");
}

TEST(LineEcho, WhatTheHostDidNotEchoTheConsoleEchoesAtTheHandOver) {
  TypingMachine m;
  write("\033[2J");
  m.host.typing = [](pc98::LineEcho& echo) { echo.typed("a"); };
  m.host.handed_over = "abc\x1A";  // ended with Ctrl+Z
  EXPECT_EQ(m.read_line(), "abc");
  EXPECT_EQ(dos_read_byte(), -1);
  EXPECT_EQ(cell(m.state(), 0, 0), 'a');
  EXPECT_EQ(cell(m.state(), 1, 0), 'b');
  EXPECT_EQ(cell(m.state(), 2, 0), 'c');
  EXPECT_EQ(cell(m.state(), 3, 0), ' ');
}

}  // namespace
