// UTF-8, the one codec of the whole front end, strict: a character is the
// shortest form of a code point up to U+10FFFF that is not a surrogate;
// anything else is no character. The user's text is measured and decoded
// with it (host_text, the line editor), and the browser's CP932 tables are
// read and written through it (converter_tables, generate_tables).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace frontend {

// One UTF-8 character's code point and length at the start of `text`, or a
// length of 0 where the bytes there are not one.
inline size_t decode_utf8(std::string_view text, uint32_t& point) {
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i])); };
  if (text.empty()) return 0;
  const uint32_t lead = byte(0);
  const size_t length = lead < 0x80                   ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || length > text.size()) return 0;
  uint32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(i) & 0x3F);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  point = value;
  return length;
}

// The length of the UTF-8 character at the start of `text`, 0 where there is none.
inline size_t utf8_character_length(std::string_view text) {
  uint32_t point = 0;
  return decode_utf8(text, point);
}

// Appends a code point (up to U+10FFFF, no surrogate) as UTF-8.
inline void append_utf8(std::string& out, uint32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | point >> 6);
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | point >> 18);
    out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

// Whether an encoding's name (as nl_langinfo or a caller spells it) is UTF-8's.
inline bool names_utf8(std::string_view encoding) {
  return encoding == "UTF-8" || encoding == "utf8" || encoding == "UTF8" || encoding == "utf-8";
}

}  // namespace frontend
