#include "files/display_name.hpp"

#include <cstdio>

namespace frontend {
namespace {

constexpr size_t kShownHead = 70, kShownTail = 40;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at the start of `bytes`
// (no overlong form, no surrogate, nothing past U+10FFFF), or 0.
size_t character_length(std::string_view bytes, char32_t& code) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0 || bytes.size() < length) return 0;
  code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (!is_continuation(at(i))) return 0;
    code = (code << 6) | (at(i) & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// A control character (C0, DEL or C1) a terminal would act on.
bool is_control(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

void escape(std::string& shown, std::string_view bytes) {
  for (const char c : bytes) {
    char code[5];
    std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
    shown += code;
  }
}

std::string escaped(std::string_view bytes, bool keep_line_ends = false) {
  std::string shown;
  while (!bytes.empty()) {
    char32_t code = 0;
    size_t length = character_length(bytes, code);
    const bool kept = length > 0 && (!is_control(code) || (keep_line_ends && code == '\n'));
    if (length == 0) length = 1;  // a byte that begins no character: shown on its own
    if (kept) shown += bytes.substr(0, length);
    else escape(shown, bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return shown;
}

}  // namespace

std::string display_name(std::string_view name) {
  if (name.size() <= kShownNameBytes) return escaped(name);
  size_t head = kShownHead, tail = name.size() - kShownTail;
  while (head > 0 && is_continuation(static_cast<unsigned char>(name[head]))) --head;
  while (tail < name.size() && is_continuation(static_cast<unsigned char>(name[tail]))) ++tail;
  return escaped(name.substr(0, head)) + "..." + escaped(name.substr(tail));
}

std::string escaped_name(std::string_view name) { return escaped(name); }

std::string without_control_bytes(std::string_view text) { return escaped(text, true); }

std::string display_name(const std::filesystem::path& path) { return display_name(std::string_view(path.native())); }

}  // namespace frontend
