// A live view's pointer (the window's mouse, the page's) as the driver reads it. Events arrive in bursts between
// two reads; a read takes the moves up to the next change of a button, or
// that change alone, so that a click shorter than the time between two reads
// is still seen down and then up, at the place where it happened.
#pragma once
#include <cstdint>
#include <deque>

#include "pc98/host.hpp"

namespace frontend {

class PointerMouse {
 public:
  void moved(int x, int y);
  void button(int bit, bool down, int x, int y);  // bit 0 left, bit 1 right
  pc98::MouseReading read();

 private:
  void push(const pc98::MouseReading& state);
  const pc98::MouseReading& latest() const { return pending_.empty() ? current_ : pending_.back(); }

  pc98::MouseReading current_{pc98::kScreenWidth / 2, pc98::kScreenHeight / 2, 0};
  std::deque<pc98::MouseReading> pending_;  // states not read yet, oldest first
};

}  // namespace frontend
