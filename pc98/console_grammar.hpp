// How the console reads what a program writes to it, byte by byte: text,
// two-byte Shift JIS characters (the byte after a lead byte is its second
// byte, whatever it is) and escape sequences "ESC [ parameters final", the
// final byte being 40h-7Eh. A sequence with more than 16 bytes after "ESC ["
// and no final byte among them is dropped, and so is ESC followed by anything
// but "[". The console acts on what this reads; the host's mirror of the
// console output reads the same bytes alike.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc98 {

struct ConsoleToken {
  enum class Kind {
    none,                // the byte belongs to something not yet complete, or was dropped
    character,           // a single-byte character or control code: byte
    two_byte_character,  // lead, byte
    sequence,            // parameters and final_byte
  };
  Kind kind = Kind::none;
  uint8_t lead = 0, byte = 0;
  std::string_view parameters;  // valid until the next byte is read
  char final_byte = 0;
};

class ConsoleGrammar {
 public:
  static constexpr size_t kMaxSequenceBytes = 16;

  ConsoleToken read(uint8_t byte);

 private:
  enum class State { text, lead_byte, escape, control_sequence } state_ = State::text;
  uint8_t lead_ = 0;
  std::string sequence_;  // the bytes after "ESC [" so far
};

}  // namespace pc98
