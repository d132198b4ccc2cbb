#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "kit/recording_host.hpp"
#include "pc98/text_cell.hpp"

namespace {

using testing_support::RecordingMachine;

void write(const char* text) { dos_write(text, static_cast<int>(std::strlen(text))); }

uint16_t cell(const pc98::MachineState& state, int column, int row) {
  const int offset = row * 160 + column * 2;
  return static_cast<uint16_t>(state.text.codes[offset] | state.text.codes[offset + 1] << 8);
}

TEST(Console, TextModeOutputGoesOutAsCrLfAndLandsAtTheCursor) {
  RecordingMachine m;
  write("\033[2J\033[4;44Hflag=1\n");
  EXPECT_EQ(m.host.console, "\033[2J\033[4;44Hflag=1\r\n");
  EXPECT_EQ(cell(m.state(), 43, 3), 'f');
  EXPECT_EQ(cell(m.state(), 48, 3), '1');
  EXPECT_EQ(m.state().console.cursor_row, 4);
  EXPECT_EQ(m.state().console.cursor_column, 0);
}

TEST(Console, TwoByteCharactersTakeTwoCellsEvenWhenSplitAcrossWrites) {
  RecordingMachine m;
  write("\033[1;1H\x81");
  write("\xA1");  // "■"
  EXPECT_EQ(cell(m.state(), 0, 0), 0x2302);
  EXPECT_EQ(cell(m.state(), 1, 0), 0xA302);
  EXPECT_EQ(m.state().text.attributes[0], pc98::kTextAttributeNormal);
}

TEST(Console, SwitchesCursorAndFunctionKeyLineAndCountsBells) {
  RecordingMachine m;
  write("\033[>5l\033[>1l\a");
  EXPECT_TRUE(m.state().console.cursor_shown);
  EXPECT_TRUE(m.state().console.function_keys_shown);
  EXPECT_EQ(cell(m.state(), 4, 24), 'C');   // the F1 label, at the start of its field
  EXPECT_EQ(cell(m.state(), 42, 24), 'V');  // F6 opens the second group
  EXPECT_EQ(m.state().text.attributes[24 * 160 + 4 * 2] & pc98::kAttributeReverse, pc98::kAttributeReverse);
  EXPECT_EQ(m.state().console.bells, 1u);
  write("\033[>5h\033[>1h");
  EXPECT_FALSE(m.state().console.cursor_shown);
  EXPECT_FALSE(m.state().console.function_keys_shown);
  EXPECT_EQ(cell(m.state(), 4, 24), ' ');
}

TEST(Console, ScrollsAtTheBottomAndKeepsTheFunctionKeyLine) {
  RecordingMachine m;
  write("\033[>1l\033[2Jtop\n");
  for (int i = 0; i < 23; ++i) write("\n");
  EXPECT_EQ(cell(m.state(), 0, 0), ' ');  // "top" scrolled away
  EXPECT_EQ(m.state().console.cursor_row, 23);
  EXPECT_EQ(cell(m.state(), 4, 24), 'C');
}

TEST(Console, StandardInputHandsOverLinesWithEchoUntilTheEndOfInput) {
  RecordingMachine m;
  m.host.typed = {{"ab"}, {"c\x1A" "d"}};
  std::string read;
  for (int byte; (byte = dos_read_byte()) != -1;) read.push_back(static_cast<char>(byte));
  EXPECT_EQ(read, "ab\nc");
  EXPECT_EQ(dos_read_byte(), -1);
  EXPECT_EQ(cell(m.state(), 0, 0), 'a');  // echoed at the cursor
  EXPECT_EQ(cell(m.state(), 0, 1), 'c');
  EXPECT_TRUE(m.host.console.empty());  // the echo is the console's, not the program's output
}

TEST(Console, ALongLineIsTakenABufferfulAtATimeAndItsPartsJoinWithoutALineEnd) {
  RecordingMachine m;
  write("\033[2J");
  // 300 bytes in one line, then a line handed over in two parts.
  const std::string whole = std::string(299, 'a') + "b";
  m.host.typed = {{whole}, {std::string(126, ' '), true}, {"abc"}};
  EXPECT_EQ(dos_read_byte(), 'a');
  // DOS's buffer took 127 bytes, which the console echoed; the rest waits.
  EXPECT_EQ(cell(m.state(), 126 % 80, 126 / 80), 'a');
  EXPECT_EQ(cell(m.state(), 127 % 80, 127 / 80), ' ');
  std::string read = "a";
  for (int byte; (byte = dos_read_byte()) != -1;) read.push_back(static_cast<char>(byte));
  EXPECT_EQ(read, whole + "\n" + std::string(126, ' ') + "abc\n");
  EXPECT_EQ(cell(m.state(), 299 % 80, 299 / 80), 'b');
}

}  // namespace
