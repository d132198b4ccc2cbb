// What may have changed on the screen since the previous frame, as the band
// of screen lines that holds it: a host that keeps the last picture looks
// again only there. The machine says so from what it saw: a device register,
// the palette, the text or the pointer make it the whole screen, and writes
// to graphics memory the lines that the memory they could reach shows.
#pragma once
#include <algorithm>

#include "machine_state.hpp"

namespace pc98 {

struct ChangedLines {
  int first = 0;  // the first line that may have changed
  int end = 0;    // one past the last; first == end: nothing changed

  static constexpr ChangedLines none() { return {}; }
  static constexpr ChangedLines whole_screen() { return {0, kScreenHeight}; }

  constexpr bool empty() const { return first >= end; }
  constexpr bool whole() const { return first <= 0 && end >= kScreenHeight; }
  // The band that covers both this one and the lines [from, to).
  constexpr void add(int from, int to) {
    from = std::max(from, 0), to = std::min(to, kScreenHeight);
    if (from >= to) return;
    if (empty()) first = from, end = to;
    else first = std::min(first, from), end = std::max(end, to);
  }
  constexpr void add(const ChangedLines& other) { add(other.first, other.end); }
  friend constexpr bool operator==(const ChangedLines&, const ChangedLines&) = default;
};

}  // namespace pc98
