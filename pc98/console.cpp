#include "console.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc98 {
namespace {

constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kAttributeReverse = 0x04;
constexpr int kFunctionKeyRow = kTextRows - 1;

// The labels MS-DOS shows for F1-F10 on the bottom line.
constexpr const char* kFunctionKeyLabels[10] = {"C1", "CU", "CA", "S1", "SU", "VOID", "NWL", "INS", "REP", "^Z"};

}  // namespace

bool is_shift_jis_lead(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

uint16_t shift_jis_to_jis(uint8_t lead, uint8_t trail) {
  int row = lead <= 0x9F ? lead - 0x70 : lead - 0xB0;
  row = row * 2 - 1;
  int cell = trail;
  if (cell > 0x7F) --cell;
  if (cell >= 0x9E) {
    cell -= 0x7D;
    ++row;
  } else {
    cell -= 0x1F;
  }
  return static_cast<uint16_t>((row & 0xFF) << 8 | (cell & 0xFF));
}

int Console::bottom_row() const {
  return machine_.state().console.function_keys_shown ? kFunctionKeyRow - 1 : kFunctionKeyRow;
}

void Console::store_cell(int column, int row, uint16_t code, uint8_t attribute) {
  TextState& text = machine_.state().text;
  const int offset = row * kTextColumns * 2 + column * 2;
  text.codes[offset] = static_cast<uint8_t>(code);
  text.codes[offset + 1] = static_cast<uint8_t>(code >> 8);
  text.attributes[offset] = attribute;
  machine_.screen_changed();
}

void Console::clear_rows(int first, int last) {
  for (int row = first; row <= last; ++row)
    for (int column = 0; column < kTextColumns; ++column) store_cell(column, row, 0x20, kTextAttributeNormal);
}

void Console::scroll_up() {
  TextState& text = machine_.state().text;
  const int row_bytes = kTextColumns * 2;
  const int bottom = bottom_row();
  std::memmove(&text.codes[0], &text.codes[row_bytes], static_cast<size_t>(bottom * row_bytes));
  std::memmove(&text.attributes[0], &text.attributes[row_bytes], static_cast<size_t>(bottom * row_bytes));
  clear_rows(bottom, bottom);
  ++scrolls_;
}

void Console::line_feed() {
  ConsoleState& console = machine_.state().console;
  if (console.cursor_row >= bottom_row()) {
    console.cursor_row = static_cast<uint8_t>(bottom_row());
    scroll_up();
  } else {
    ++console.cursor_row;
  }
}

void Console::put_visible(uint8_t byte) {
  ConsoleState& console = machine_.state().console;
  if (console.cursor_column >= kTextColumns) {
    console.cursor_column = 0;
    line_feed();
  }
  store_cell(console.cursor_column, console.cursor_row, byte, kTextAttributeNormal);
  ++console.cursor_column;
}

void Console::put_double(uint8_t lead, uint8_t trail) {
  ConsoleState& console = machine_.state().console;
  // A two-byte character never splits across the line end.
  if (console.cursor_column >= kTextColumns - 1) {
    console.cursor_column = 0;
    line_feed();
  }
  const uint16_t jis = shift_jis_to_jis(lead, trail);
  const uint8_t low = static_cast<uint8_t>((jis >> 8) - 0x20);
  const uint8_t high = static_cast<uint8_t>(jis);
  store_cell(console.cursor_column, console.cursor_row, static_cast<uint16_t>(high << 8 | low), kTextAttributeNormal);
  store_cell(console.cursor_column + 1, console.cursor_row, static_cast<uint16_t>((high | 0x80) << 8 | low),
             kTextAttributeNormal);
  console.cursor_column = static_cast<uint8_t>(console.cursor_column + 2);
}

void Console::show_function_keys(bool shown) {
  ConsoleState& console = machine_.state().console;
  console.function_keys_shown = shown;
  clear_rows(kFunctionKeyRow, kFunctionKeyRow);
  if (!shown) return;
  // Two groups of five labels, each label in a reversed box of six columns.
  for (int key = 0; key < 10; ++key) {
    const int column = 4 + key * 7 + (key >= 5 ? 3 : 0);
    const char* label = kFunctionKeyLabels[key];
    for (int i = 0; i < 6; ++i) {
      const uint8_t ch = i < static_cast<int>(std::strlen(label)) ? static_cast<uint8_t>(label[i]) : 0x20;
      store_cell(column + i, kFunctionKeyRow, ch, kTextAttributeNormal | kAttributeReverse);
    }
  }
  if (console.cursor_row > bottom_row()) console.cursor_row = static_cast<uint8_t>(bottom_row());
}

void Console::run_sequence() {
  ConsoleState& console = machine_.state().console;
  const char final_byte = sequence_.back();
  const std::string parameters = sequence_.substr(0, sequence_.size() - 1);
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
    int line = 1, column = 1;
    if (const size_t semicolon = parameters.find(';'); semicolon != std::string::npos) {
      line = std::atoi(parameters.substr(0, semicolon).c_str());
      column = std::atoi(parameters.substr(semicolon + 1).c_str());
    } else if (!parameters.empty()) {
      line = std::atoi(parameters.c_str());
    }
    console.cursor_row = static_cast<uint8_t>(std::clamp(line, 1, bottom_row() + 1) - 1);
    console.cursor_column = static_cast<uint8_t>(std::clamp(column, 1, kTextColumns) - 1);
    machine_.screen_changed();
  }
  // Any other sequence is consumed without effect.
}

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
  const int row = last.row - static_cast<int>(scrolls_ - last.scrolls);
  if (row >= 0)
    for (int i = 0; i < last.width; ++i) store_cell(last.column + i, row, 0x20, kTextAttributeNormal);
  console.cursor_row = static_cast<uint8_t>(std::max(row, 0));
  console.cursor_column = static_cast<uint8_t>(last.column);
  machine_.screen_changed();
}

void Console::put(uint8_t byte) {
  ConsoleState& console = machine_.state().console;
  if (parse_ == Parse::escape) {
    parse_ = byte == '[' ? Parse::control_sequence : Parse::text;
    sequence_.clear();
    return;
  }
  if (parse_ == Parse::control_sequence) {
    sequence_.push_back(static_cast<char>(byte));
    if (byte >= 0x40 && byte <= 0x7E) {
      parse_ = Parse::text;
      run_sequence();
    } else if (sequence_.size() > 16) {
      parse_ = Parse::text;  // a runaway sequence is dropped
    }
    return;
  }
  if (lead_byte_ >= 0) {
    const uint8_t lead = static_cast<uint8_t>(lead_byte_);
    lead_byte_ = -1;
    put_double(lead, byte);
    return;
  }
  switch (byte) {
    case kEscape:
      parse_ = Parse::escape;
      return;
    case kBell:
      ++console.bells;
      machine_.host().bell();
      return;
    case kBackspace:
      if (console.cursor_column > 0) --console.cursor_column;
      return;
    case kTab:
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
  if (is_shift_jis_lead(byte)) {
    lead_byte_ = byte;
    return;
  }
  put_visible(byte);
}

}  // namespace pc98
