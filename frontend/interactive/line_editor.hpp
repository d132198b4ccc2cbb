// The line a user types into the window, kept in Shift JIS (CP932) as DOS
// hands it to the program: text comes in as UTF-8 from the window's text
// input (an input method's composed words included) and is converted with
// iconv one character at a time; Backspace takes back whole characters.
// Every change is shown at once through the console's echo.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "pc98/host.hpp"

namespace frontend {

inline constexpr size_t kMostLineBytes = pc98::kConsoleLineBytes;

class LineEditor {
 public:
  explicit LineEditor(pc98::LineEcho& echo) : echo_(echo) {}

  // Adds the typed characters in order. Returns false when any was refused:
  // one without a Shift JIS form, a control character, or one past the
  // line's room (the caller rings the bell). The others are still added.
  bool type(std::string_view utf8);
  void backspace();
  const std::string& line() const { return line_; }

 private:
  pc98::LineEcho& echo_;
  std::string line_;
  std::vector<size_t> widths_;  // bytes of each character, in order
};

}  // namespace frontend
