/*
 * Turns a byte stream into changes on the text screen. put feeds each byte to the grammar, ignores
 * its none tokens and hands finished ones to run_sequence, put_double or put_single. The cursor
 * may rest one past the last column, as a line wraps only when the next visible character arrives.
 * While the function-key line is shown its row is outside the text area, so line feeds, scrolling
 * and clearing ask bottom_row for the limit. Beside this, echo and take_back_echo keep a stack of
 * typed characters and use the scroll count to find them again.
 */
#include "console.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "function_key_line.hpp"
#include "shift_jis_code.hpp"

namespace pc98 {
namespace {

constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr TextCell kBlank = single_byte_cell(' ');

// A parameter's number as atoi reads it: blanks, a sign, then digits up to
// the first other byte; 0 when there are none.
int leading_number(std::string_view text) { return std::atoi(std::string(text).c_str()); }

}  // namespace

int Console::bottom_row() const {
  return machine_.state().console.function_keys_shown ? kFunctionKeyRow - 1 : kFunctionKeyRow;
}

void Console::store_cell(int column, int row, TextCell cell, uint8_t attribute) {
  write_text_cell(machine_.state().text, column, row, cell, attribute);
  machine_.screen_changed();
}

void Console::clear_rows(int first, int last) {
  for (int row = first; row <= last; ++row)
    for (int column = 0; column < kTextColumns; ++column) store_cell(column, row, kBlank, kTextAttributeNormal);
}

// The moves bypass store_cell, so it is the clear_rows call at the end that reports the change to
// the machine.
void Console::scroll_up() {
  TextState& text = machine_.state().text;
  const int bottom = bottom_row();
  // Copies as many rows as the bottom row's index, from row 1 up to row 0, so a function-key line
  // below stays put. The ranges overlap, which memcpy does not allow.
  std::memmove(&text.codes[0], &text.codes[kTextRowBytes], static_cast<size_t>(bottom * kTextRowBytes));
  std::memmove(&text.attributes[0], &text.attributes[kTextRowBytes], static_cast<size_t>(bottom * kTextRowBytes));
  clear_rows(bottom, bottom);
  ++scrolls_;
}

void Console::line_feed() {
  ConsoleState& console = machine_.state().console;
  if (console.cursor_row >= bottom_row()) {
    // A cursor found below the text area is first pulled back onto its last row.
    console.cursor_row = static_cast<uint8_t>(bottom_row());
    scroll_up();
  } else {
    ++console.cursor_row;
  }
}

void Console::put_visible(uint8_t byte) {
  ConsoleState& console = machine_.state().console;
  // The wrap waits for this character, so a carriage return after a full line goes back to the
  // start of that same line.
  if (console.cursor_column >= kTextColumns) {
    console.cursor_column = 0;
    line_feed();
  }
  store_cell(console.cursor_column, console.cursor_row, single_byte_cell(byte), kTextAttributeNormal);
  ++console.cursor_column;
}

void Console::put_double(uint8_t lead, uint8_t trail) {
  ConsoleState& console = machine_.state().console;
  // A two-byte character never splits across the line end.
  if (console.cursor_column >= kTextColumns - 1) {
    // Two columns are needed, so this wraps one column earlier than put_visible; a last column
    // left over keeps its old content.
    console.cursor_column = 0;
    line_feed();
  }
  const JisCode jis = shift_jis_to_jis(lead, trail);
  store_cell(console.cursor_column, console.cursor_row, left_half_cell(jis), kTextAttributeNormal);
  store_cell(console.cursor_column + 1, console.cursor_row, right_half_cell(jis), kTextAttributeNormal);
  console.cursor_column = static_cast<uint8_t>(console.cursor_column + 2);
}

void Console::show_function_keys(bool shown) {
  ConsoleState& console = machine_.state().console;
  console.function_keys_shown = shown;
  // Blanked either way: hiding gives the row back to text, and showing must leave no old text
  // between the labels.
  clear_rows(kFunctionKeyRow, kFunctionKeyRow);
  if (!shown) return;
  for (int key = 0; key < kFunctionKeyCount; ++key) {
    const std::string_view label = kFunctionKeyLabels[key];
    for (int i = 0; i < kFunctionKeyFieldColumns; ++i) {
      // A short label is padded to the field width and a long one is cut off there.
      const TextCell cell = i < static_cast<int>(label.size()) ? single_byte_cell(static_cast<uint8_t>(label[i])) : kBlank;
      store_cell(function_key_column(key) + i, kFunctionKeyRow, cell, kFunctionKeyAttribute);
    }
  }
  // A cursor on the row just taken over moves up to the last text row.
  if (console.cursor_row > bottom_row()) console.cursor_row = static_cast<uint8_t>(bottom_row());
}

void Console::run_sequence(std::string_view parameters, char final_byte) {
  ConsoleState& console = machine_.state().console;
  if (final_byte == 'J' && parameters == "2") {
    clear_rows(0, bottom_row());
    console.cursor_column = 0;
    console.cursor_row = 0;
  } else if ((final_byte == 'h' || final_byte == 'l') && (parameters == ">5" || parameters == ">1")) {
    const bool set = final_byte == 'h';  // h hides, l shows
    if (parameters == ">5") console.cursor_shown = !set;
    else show_function_keys(!set);
    machine_.screen_changed();
  } else if (final_byte == 'H' || final_byte == 'f') {
    // Positions count from 1, and the clamps below turn a missing, zero or negative number into 1.
    // "3;10" gives row 2, column 9; "5" alone gives row 4, column 0.
    int line = 1, column = 1;
    if (const size_t semicolon = parameters.find(';'); semicolon != std::string_view::npos) {
      line = leading_number(parameters.substr(0, semicolon));
      column = leading_number(parameters.substr(semicolon + 1));
    } else if (!parameters.empty()) {
      line = leading_number(parameters);
    }
    console.cursor_row = static_cast<uint8_t>(std::clamp(line, 1, bottom_row() + 1) - 1);
    console.cursor_column = static_cast<uint8_t>(std::clamp(column, 1, kTextColumns) - 1);
    machine_.screen_changed();
  }
  // Any other sequence is consumed without effect.
}

// Expects one drawable character that takes as many columns as it has bytes. Its place is worked
// out after drawing, so a wrap is already accounted for: a two-byte character pushed to the next
// row leaves the cursor at column 2 and is recorded at column 0.
void Console::echo(std::string_view character) {
  for (const char byte : character) put(static_cast<uint8_t>(byte));
  const ConsoleState& console = machine_.state().console;
  const int width = static_cast<int>(character.size());
  echoed_.push_back({console.cursor_row, console.cursor_column - width, width, scrolls_});
}

size_t Console::echoed_bytes() const {
  size_t bytes = 0;
  for (const EchoedCharacter& character : echoed_) bytes += static_cast<size_t>(character.width);
  return bytes;
}

void Console::take_back_echo() {
  if (echoed_.empty()) return;
  const EchoedCharacter last = echoed_.back();
  echoed_.pop_back();
  ConsoleState& console = machine_.state().console;
  // Each scroll since then has moved the character up one row: recorded on row 20, three scrolls
  // later it is on row 17. A negative row has left the screen, so nothing is blanked and the
  // cursor stops at row 0.
  const int row = last.row - static_cast<int>(scrolls_ - last.scrolls);
  if (row >= 0)
    for (int i = 0; i < last.width; ++i) store_cell(last.column + i, row, kBlank, kTextAttributeNormal);
  console.cursor_row = static_cast<uint8_t>(std::max(row, 0));
  console.cursor_column = static_cast<uint8_t>(last.column);
  machine_.screen_changed();
}

void Console::put(uint8_t byte) {
  const ConsoleToken token = grammar_.read(byte);
  switch (token.kind) {
    case ConsoleToken::Kind::none:
      return;
    case ConsoleToken::Kind::sequence:
      // The parameters are a view into the grammar's own buffer, so they must be used before the
      // next byte is read.
      run_sequence(token.parameters, token.final_byte);
      return;
    case ConsoleToken::Kind::two_byte_character:
      put_double(token.lead, token.byte);
      return;
    case ConsoleToken::Kind::character:
      put_single(token.byte);
      return;
  }
}

void Console::put_single(uint8_t byte) {
  ConsoleState& console = machine_.state().console;
  switch (byte) {
    case kBell:
      ++console.bells;
      machine_.host().bell();
      return;
    case kBackspace:
      // Only moves the cursor: nothing is erased, and it does not climb to the row above.
      if (console.cursor_column > 0) --console.cursor_column;
      return;
    case kTab:
      // Goes to the next multiple of 8, from column 5 to 8 and from 8 to 16. The cap is the
      // waiting position past the last column, so a tab itself does not wrap.
      console.cursor_column = static_cast<uint8_t>(std::min(kTextColumns, (console.cursor_column / 8 + 1) * 8));
      return;
    case kLineFeed:
      line_feed();
      return;
    case kCarriageReturn:
      console.cursor_column = 0;
      return;
    default:
      break;
  }
  if (byte < 0x20) return;  // other control codes draw nothing
  put_visible(byte);
}

}  // namespace pc98
