#include "mouse_driver.hpp"

#include <algorithm>
#include <utility>

#include "ports.hpp"

namespace pc98 {
namespace {

// The driver samples the mouse on a 120 Hz timer; between two samples a
// read cannot see anything new.
constexpr uint64_t kMouseSampleNs = 1'000'000'000 / 120;
constexpr uint16_t kMouseButtonCount = 2;

int16_t clamped(int value, int16_t least, int16_t greatest) {
  return static_cast<int16_t>(std::clamp<int>(value, least, greatest));
}

void set_limits(int16_t& least, int16_t& greatest, int16_t& position, uint16_t first, uint16_t second) {
  least = static_cast<int16_t>(first);
  greatest = static_cast<int16_t>(second);
  if (least > greatest) std::swap(least, greatest);  // as drivers do with a reversed pair
  position = clamped(position, least, greatest);
}

}  // namespace

MouseDriver::MouseDriver(Machine& machine) : machine_(machine) { machine.bus().map_interrupt(kIntMouse, this); }

void MouseDriver::interrupt(uint8_t, Registers& registers) {
  if (!resident_) resident_ = machine_.host().mouse_present();
  if (!*resident_) return;
  MouseState& m = machine_.state().mouse;
  switch (registers.ax) {
    case kMouseReset:
      reset(registers);
      break;
    case kMouseShowPointer:
      m.pointer_shown = true;
      machine_.screen_changed();
      break;
    case kMouseHidePointer:
      m.pointer_shown = false;
      machine_.screen_changed();
      break;
    case kMouseRead:
      read(registers);
      break;
    case kMouseHorizontalLimits:
      set_limits(m.min_x, m.max_x, m.x, registers.cx, registers.dx);
      break;
    case kMouseVerticalLimits:
      set_limits(m.min_y, m.max_y, m.y, registers.cx, registers.dx);
      break;
    default:  // functions nobody here calls: accepted, registers untouched
      break;
  }
}

void MouseDriver::reset(Registers& registers) {
  MouseState& m = machine_.state().mouse;
  m.min_x = 0, m.max_x = kScreenWidth - 1;
  m.min_y = 0, m.max_y = kScreenHeight - 1;
  m.x = kScreenWidth / 2, m.y = kScreenHeight / 2;
  m.pointer_shown = false;
  machine_.screen_changed();
  registers.ax = kMouseDriverPresent;
  registers.bx = kMouseButtonCount;
}

void MouseDriver::read(Registers& registers) {
  // A read that directly follows the previous read is a polling loop with
  // nothing done in between: the clock moves on to the next sample, so that
  // in real time such a loop sleeps instead of spinning. Every read still
  // asks the host exactly once.
  if (polling_.follows_directly(machine_.access_serial()))
    machine_.idle_until((machine_.now_ns() / kMouseSampleNs + 1) * kMouseSampleNs);

  MouseState& m = machine_.state().mouse;
  const MouseReading reading = machine_.host().read_mouse();
  const int16_t x = clamped(reading.x, m.min_x, m.max_x);
  const int16_t y = clamped(reading.y, m.min_y, m.max_y);
  if (x != m.x || y != m.y) machine_.screen_changed();
  m.x = x, m.y = y;
  m.buttons = reading.buttons;
  registers.bx = m.buttons;
  registers.cx = static_cast<uint16_t>(m.x);
  registers.dx = static_cast<uint16_t>(m.y);
}

}  // namespace pc98
