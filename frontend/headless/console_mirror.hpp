// Copies what the program writes to DOS standard output onto the host's
// standard output: byte for byte when that is a file or a pipe, as readable
// text in the user's encoding (UTF-8) without the PC-98's own escape
// sequences when it is a terminal.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>

#include "pc98/console_grammar.hpp"

namespace frontend {

class ConsoleMirror {
 public:
  ConsoleMirror(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}
  void write(std::span<const uint8_t> bytes);
  void set_enabled(bool enabled) { enabled_ = enabled; }
  void flush() { std::fflush(out_); }
  bool to_terminal() const { return terminal_; }

 private:
  void write_terminal(uint8_t byte);

  std::FILE* out_;
  bool terminal_;
  bool enabled_ = true;
  pc98::ConsoleGrammar grammar_;  // the console's own reading of the bytes
};

}  // namespace frontend
