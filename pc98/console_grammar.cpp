/*
 * Splits a byte stream into single characters, two-byte Shift JIS characters and escape sequences.
 * read keeps its place in state_ between calls and returns a default token until something is
 * complete, so bytes must arrive one by one and in order.
 */
#include "console_grammar.hpp"

#include "shift_jis_code.hpp"

namespace pc98 {
namespace {
constexpr uint8_t kEscape = 0x1B;
constexpr bool is_final_byte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

ConsoleToken character_token(ConsoleToken::Kind kind, uint8_t lead, uint8_t byte) {
  ConsoleToken token;
  token.kind = kind;
  token.lead = lead;
  token.byte = byte;
  return token;
}

ConsoleToken sequence_token(std::string_view parameters, uint8_t final_byte) {
  ConsoleToken token;
  token.kind = ConsoleToken::Kind::sequence;
  token.parameters = parameters;
  token.final_byte = static_cast<char>(final_byte);
  return token;
}
}  // namespace

ConsoleToken ConsoleGrammar::read(uint8_t byte) {
  using Kind = ConsoleToken::Kind;
  switch (state_) {
    case State::escape:
      // Only a bracket opens a sequence; another byte after the escape is swallowed with it.
      state_ = byte == '[' ? State::control_sequence : State::text;
      sequence_.clear();
      return {};
    case State::control_sequence:
      sequence_.push_back(static_cast<char>(byte));
      if (is_final_byte(byte)) {
        state_ = State::text;
        // The final byte was stored too and is cut off here: >5h gives parameters ">5" and final
        // byte h. The view stays good only until sequence_ changes.
        return sequence_token(std::string_view(sequence_).substr(0, sequence_.size() - 1), byte);
      }
      // What was collected is dropped, and the bytes that follow are read as text.
      if (sequence_.size() > kMaxSequenceBytes) state_ = State::text;  // a runaway sequence
      return {};
    case State::lead_byte:
      // The second byte is taken whatever its value, even an escape or a control code.
      state_ = State::text;
      return character_token(Kind::two_byte_character, lead_, byte);
    case State::text:
      break;
  }
  if (byte == kEscape) {
    state_ = State::escape;
    return {};
  }
  if (is_shift_jis_lead(byte)) {
    state_ = State::lead_byte;
    lead_ = byte;
    return {};
  }
  return character_token(Kind::character, 0, byte);
}

}  // namespace pc98
