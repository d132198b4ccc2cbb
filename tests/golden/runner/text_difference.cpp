#include "text_difference.hpp"

#include <algorithm>
#include <cstdio>

#include "pc98/shift_jis_code.hpp"
#include "text/shift_jis.hpp"

namespace golden {
namespace {

using pc98::is_shift_jis_lead;

std::string hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  return text;
}

// One line (up to and with its '\n') spelled out.
std::string spelled(const std::string& line) {
  std::string out;
  for (size_t at = 0; at < line.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(line[at]);
    if (byte == '\r') out += "\\r";
    else if (byte == '\n') out += "\\n";
    else if (byte == '\t') out += "\\t";
    else if (byte == 0x1B) out += "\\e";
    else if (byte == 0x07) out += "\\a";
    else if (byte == '\\') out += "\\\\";
    else if (byte < 0x20 || byte == 0x7F) out += hex(byte);
    else if (byte < 0x80) out += static_cast<char>(byte);
    else if (is_shift_jis_lead(byte) && at + 1 < line.size()) {
      const std::string character = frontend::shift_jis_to_utf8(line.substr(at, 2));
      if (character == "\xEF\xBF\xBD") out += hex(byte) + hex(static_cast<unsigned char>(line[at + 1]));
      else out += character;
      ++at;
    } else {
      const std::string character = frontend::shift_jis_to_utf8(line.substr(at, 1));
      out += character == "\xEF\xBF\xBD" ? hex(byte) : character;
    }
  }
  return out;
}

// Bytes shown on each side of the place where the texts part.
constexpr size_t kContext = 60;

// Where the character that holds offset starts, walking from a line start
// (so that a two-byte character is never cut in half).
size_t character_start(const std::string& text, size_t from, size_t offset) {
  offset = std::min(offset, text.size());
  size_t at = from;
  while (at < offset) {
    const size_t next = at + (is_shift_jis_lead(static_cast<unsigned char>(text[at])) ? 2 : 1);
    if (next > offset) break;
    at = next;
  }
  return at;
}

// The part of the line that holds offset that is shown: from its start or
// kContext bytes before offset, to its '\n' or kContext bytes after offset.
std::string excerpt(const std::string& text, size_t line_start, size_t offset) {
  const size_t from = offset > line_start + kContext ? character_start(text, line_start, offset - kContext) : line_start;
  const size_t line_end = std::min(text.find('\n', offset), text.size() - 1) + 1;
  const size_t to = std::min(line_end, character_start(text, from, offset + kContext));
  return (from > line_start ? "..." : "") + spelled(text.substr(from, to - from)) + (to < line_end ? "..." : "");
}
}  // namespace

std::string text_difference(const std::string& what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  const auto parted = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const size_t offset = static_cast<size_t>(parted.first - expected.begin());
  const size_t start = offset == 0 ? 0 : expected.rfind('\n', offset - 1) + 1;  // npos + 1 is 0
  const long line = std::count(expected.begin(), expected.begin() + static_cast<long>(offset), '\n') + 1;
  std::string report = what + " differs at byte " + std::to_string(offset) + " (line " + std::to_string(line) +
                       "); expected " + std::to_string(expected.size()) + " bytes, got " +
                       std::to_string(actual.size()) + "\n";
  report += "  expected: " + (offset < expected.size() ? excerpt(expected, start, offset) : "(ends here)") + "\n";
  report += "  actual:   " + (offset < actual.size() ? excerpt(actual, start, offset) : "(ends here)") + "\n";
  return report;
}

}  // namespace golden
