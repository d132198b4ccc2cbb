// The DOS console on the text screen: bytes written to standard output are
// drawn at the cursor, with line feeds, scrolling and the escape sequences
// that PC-98 programs use (clear, cursor position, cursor and function-key
// line on and off). Its cursor and switches live in the machine state.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "console_grammar.hpp"
#include "machine.hpp"
#include "text_cell.hpp"

namespace pc98 {

class Console {
 public:
  explicit Console(Machine& machine) : machine_(machine) {}
  void put(uint8_t byte);

  // The line input's echo: a typed character drawn at the cursor, and the
  // last one taken back (blanked, with the cursor where the character began),
  // also once the line has wrapped or scrolled. end_echo forgets them all.
  void echo(std::string_view character);
  void take_back_echo();
  void end_echo() { echoed_.clear(); }
  size_t echoed_bytes() const;

 private:
  struct EchoedCharacter {
    int row, column, width;
    uint64_t scrolls;  // lines scrolled before it was drawn
  };

  void put_single(uint8_t byte);
  void put_visible(uint8_t byte);
  void put_double(uint8_t lead, uint8_t trail);
  void store_cell(int column, int row, TextCell cell, uint8_t attribute);
  void line_feed();
  void scroll_up();
  void clear_rows(int first, int last);
  void run_sequence(std::string_view parameters, char final_byte);
  void show_function_keys(bool shown);
  int bottom_row() const;

  Machine& machine_;
  ConsoleGrammar grammar_;
  uint64_t scrolls_ = 0;   // lines scrolled up so far
  std::vector<EchoedCharacter> echoed_;
};

}  // namespace pc98
