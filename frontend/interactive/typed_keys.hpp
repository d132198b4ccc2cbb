// The keys of the console line as a live front end (the window, the page)
// queues them: typed ahead of the program's line input, a few at most, and
// taken into the line editor while the program waits for its line.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "interactive/line_editor.hpp"

namespace frontend {

class TypedKeys {
 public:
  enum Kind { characters, backspace, enter, end_of_input };

  // Queues one key (`utf8`: the characters typed); beyond the typed-ahead
  // room a key is dropped.
  void add(Kind kind, std::string utf8 = {});

  // Takes queued keys into the editor until the line ends. Returns whether a
  // key was taken (the screen shows a change); `line` is set once Enter came,
  // or the end of input (Ctrl+Z, kept at the line's end as DOS keeps it).
  // `bell` rings for each key that the editor refused.
  bool take_into(LineEditor& editor, std::optional<std::string>& line, const std::function<void()>& bell);

 private:
  struct Key {
    Kind kind;
    std::string utf8;
  };
  std::deque<Key> keys_;
};

}  // namespace frontend
