#include "text_difference.hpp"

#include <algorithm>
#include <cstdio>

#include "text/shift_jis.hpp"

namespace golden {
namespace {

bool is_lead_byte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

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
    else if (is_lead_byte(byte) && at + 1 < line.size()) {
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

// The line of text that holds offset: from the byte after the previous '\n'
// to its own '\n'.
std::string line_at(const std::string& text, size_t offset, size_t start) {
  const size_t end = text.find('\n', offset);
  return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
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
  report += "  expected: " + (offset < expected.size() ? spelled(line_at(expected, offset, start)) : "(ends here)") + "\n";
  report += "  actual:   " + (offset < actual.size() ? spelled(line_at(actual, offset, start)) : "(ends here)") + "\n";
  return report;
}

}  // namespace golden
