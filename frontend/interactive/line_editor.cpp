#include "interactive/line_editor.hpp"

#include <algorithm>

#include "text/shift_jis.hpp"
#include "text/utf8.hpp"

namespace frontend {

bool LineEditor::type(std::string_view utf8) {
  bool all_taken = true;
  for (size_t at = 0; at < utf8.size();) {
    // A byte that starts no character is taken alone, and refused.
    const size_t length = std::max<size_t>(utf8_character_length(utf8.substr(at)), 1);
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
