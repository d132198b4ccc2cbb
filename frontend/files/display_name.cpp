#include "files/display_name.hpp"

#include <cstdio>

namespace frontend {
namespace {

constexpr size_t kShownHead = 70, kShownTail = 40;

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string escaped(std::string_view bytes, bool keep_line_ends = false) {
  std::string shown;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && !(keep_line_ends && byte == '\n')) || byte == 0x7F) {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      shown += code;
    } else {
      shown += c;
    }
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

std::string without_control_bytes(std::string_view text) { return escaped(text, true); }

std::string display_name(const std::filesystem::path& path) { return display_name(std::string_view(path.native())); }

}  // namespace frontend
