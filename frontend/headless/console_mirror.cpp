#include "headless/console_mirror.hpp"

#include <algorithm>

#include "pc98/console.hpp"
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
  if (!sequence_.empty()) {
    sequence_.push_back(static_cast<char>(byte));
    const bool final_byte = sequence_.size() > 2 && byte >= 0x40 && byte <= 0x7E;
    if (sequence_.size() == 2 && byte != '[') {
      sequence_.clear();  // a two-byte escape: nothing a terminal should see
    } else if (final_byte || sequence_.size() > 16) {
      // "ESC [ > ..." are the PC-98's own switches. Of the standard ones only
      // those that draw pass (cursor position and moves, erasing, colours):
      // a query or a mode switch, which a name written to the console could
      // carry, never reaches the terminal. They pass only whole: with a
      // control or non-ASCII byte among its parameters a sequence would
      // reach the terminal cut short or garbled.
      const auto parameter = [](char c) { return c >= 0x20 && c <= 0x3F; };
      const bool whole = std::all_of(sequence_.begin() + 2, sequence_.end() - 1, parameter);
      const bool draws = std::string_view("ABCDHJKfm").find(sequence_.back()) != std::string_view::npos;
      if (final_byte && whole && draws && sequence_[2] != '>') std::fputs(sequence_.c_str(), out_);
      sequence_.clear();
    }
    return;
  }
  if (lead_byte_ >= 0) {
    const char pair[2] = {static_cast<char>(lead_byte_), static_cast<char>(byte)};
    lead_byte_ = -1;
    std::fputs(shift_jis_to_host_text(std::string_view(pair, 2)).c_str(), out_);
    return;
  }
  if (byte == 0x1B) {
    sequence_.assign(1, '\x1B');
  } else if (pc98::is_shift_jis_lead(byte)) {
    lead_byte_ = byte;
  } else if (byte == '\r') {
    // The terminal's own line discipline ends lines.
  } else {
    const char single = static_cast<char>(byte);
    std::fputs(shift_jis_to_host_text(std::string_view(&single, 1)).c_str(), out_);
  }
}

}  // namespace frontend
