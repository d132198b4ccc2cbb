#include "headless/console_mirror.hpp"

#include <algorithm>

#include "text/host_text.hpp"

namespace frontend {

void ConsoleMirror::write(std::span<const uint8_t> bytes) {
  if (!enabled_) return;
  if (!terminal_) {
    // A file or a pipe takes the bytes buffered; the host flushes whenever
    // the machine waits, and at the end of the run.
    std::fwrite(bytes.data(), 1, bytes.size(), out_);
    return;
  }
  for (const uint8_t byte : bytes) write_terminal(byte);
  std::fflush(out_);
}

void ConsoleMirror::write_terminal(uint8_t byte) {
  const pc98::ConsoleToken token = grammar_.read(byte);
  switch (token.kind) {
    case pc98::ConsoleToken::Kind::none:
      return;
    case pc98::ConsoleToken::Kind::sequence: {
      // "ESC [ > ..." are the PC-98's own switches. Of the standard ones only
      // those that draw pass (cursor position and moves, erasing, colours):
      // a query or a mode switch, which a name written to the console could
      // carry, never reaches the terminal. They pass only whole: with a
      // control or non-ASCII byte among its parameters a sequence would
      // reach the terminal cut short or garbled.
      const auto parameter = [](char c) { return c >= 0x20 && c <= 0x3F; };
      const bool whole = std::all_of(token.parameters.begin(), token.parameters.end(), parameter);
      const bool draws = std::string_view("ABCDHJKfm").find(token.final_byte) != std::string_view::npos;
      const bool own_switch = !token.parameters.empty() && token.parameters.front() == '>';
      if (whole && draws && !own_switch)
        std::fprintf(out_, "\x1B[%.*s%c", static_cast<int>(token.parameters.size()), token.parameters.data(),
                     token.final_byte);
      return;
    }
    case pc98::ConsoleToken::Kind::two_byte_character: {
      const char pair[2] = {static_cast<char>(token.lead), static_cast<char>(token.byte)};
      std::fputs(shift_jis_to_host_text(std::string_view(pair, 2)).c_str(), out_);
      return;
    }
    case pc98::ConsoleToken::Kind::character:
      if (token.byte == '\r') return;  // the terminal's own line discipline ends lines
      const char single = static_cast<char>(token.byte);
      std::fputs(shift_jis_to_host_text(std::string_view(&single, 1)).c_str(), out_);
      return;
  }
}

}  // namespace frontend
