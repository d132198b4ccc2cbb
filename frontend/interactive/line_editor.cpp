#include "interactive/line_editor.hpp"

#include <algorithm>

#include "text/shift_jis.hpp"

namespace frontend {
namespace {

// Length of the UTF-8 character that starts with this byte (1 for a stray
// continuation byte, which then fails to convert).
size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

bool LineEditor::type(std::string_view utf8) {
  bool all_taken = true;
  for (size_t at = 0; at < utf8.size();) {
    const size_t length = std::min(utf8_length(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
    const std::string_view character = utf8.substr(at, length);
    at += length;
    const std::string bytes = utf8_character_to_shift_jis(character);
    const bool control = bytes.size() == 1 && (static_cast<unsigned char>(bytes[0]) < 0x20 || bytes[0] == 0x7F);
    if (bytes.empty() || control || line_.size() + bytes.size() > kMostLineBytes) {
      all_taken = false;
      continue;
    }
    line_ += bytes;
    widths_.push_back(bytes.size());
    echo_.typed(bytes);
  }
  return all_taken;
}

void LineEditor::backspace() {
  if (widths_.empty()) return;
  line_.resize(line_.size() - widths_.back());
  widths_.pop_back();
  echo_.erased();
}

}  // namespace frontend
