#include "interactive/pointer_mouse.hpp"

namespace frontend {
namespace {

// A program that never reads the mouse (wipeplay) must not let clicks pile
// up without end; the oldest go first.
constexpr size_t kMostPending = 4096;

}  // namespace

void PointerMouse::push(const pc98::MouseReading& state) {
  // A move after a move only replaces the place: between two button changes
  // the last place is all a read can see.
  const pc98::MouseReading& before_last = pending_.size() >= 2 ? pending_[pending_.size() - 2] : current_;
  if (!pending_.empty() && pending_.back().buttons == state.buttons && before_last.buttons == state.buttons) {
    pending_.back() = state;
    return;
  }
  pending_.push_back(state);
  if (pending_.size() > kMostPending) {
    current_ = pending_.front();
    pending_.pop_front();
  }
}

void PointerMouse::moved(int x, int y) {
  pc98::MouseReading state = latest();
  state.x = x, state.y = y;
  push(state);
}

void PointerMouse::button(int bit, bool down, int x, int y) {
  pc98::MouseReading state = latest();
  const auto mask = static_cast<uint16_t>(1u << bit);
  state.buttons = static_cast<uint16_t>(down ? state.buttons | mask : state.buttons & ~mask);
  state.x = x, state.y = y;
  push(state);
}

pc98::MouseReading PointerMouse::read() {
  // A button change is read on its own; moves before it are read first, as
  // one, so that a drag passes where it went before the button comes up.
  if (!pending_.empty() && pending_.front().buttons != current_.buttons) {
    current_ = pending_.front();
    pending_.pop_front();
    return current_;
  }
  while (!pending_.empty() && pending_.front().buttons == current_.buttons) {
    current_ = pending_.front();
    pending_.pop_front();
  }
  return current_;
}

}  // namespace frontend
