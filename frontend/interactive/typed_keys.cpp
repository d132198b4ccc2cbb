#include "interactive/typed_keys.hpp"

#include <utility>

namespace frontend {
namespace {

// DOS's keyboard buffer holds 16 keys typed ahead; more are lost.
constexpr size_t kKeysTypedAhead = 16;
constexpr char kEndOfInput = 0x1A;  // Ctrl+Z

}  // namespace

void TypedKeys::add(Kind kind, std::string utf8) {
  if (keys_.size() < kKeysTypedAhead) keys_.push_back({kind, std::move(utf8)});
}

bool TypedKeys::take_into(LineEditor& editor, std::optional<std::string>& line, const std::function<void()>& bell) {
  bool taken = false;
  while (!keys_.empty() && !line) {
    const Key key = std::move(keys_.front());
    keys_.pop_front();
    taken = true;
    if (key.kind == characters) {
      if (!editor.type(key.utf8)) bell();
    } else if (key.kind == backspace) {
      editor.backspace();
    } else {
      line = editor.line();
      if (key.kind == end_of_input) *line += kEndOfInput;
    }
  }
  return taken;
}

}  // namespace frontend
