// The resident mouse driver behind software interrupt 33h: reset, pointer
// shown or hidden, position and buttons clamped to the limits, and the
// limits themselves. Its pointing device is the host's.
#pragma once
#include "bus.hpp"
#include "machine.hpp"

namespace pc98 {

class MouseDriver : public Device, public InterruptHandler {
 public:
  // Installs itself on the vector only when the host has a mouse; otherwise
  // the vector stays empty and every call returns with its registers as given.
  explicit MouseDriver(Machine& machine);
  void interrupt(uint8_t number, Registers& registers) override;

 private:
  void reset(Registers& registers);
  void read(Registers& registers);

  Machine& machine_;
  uint64_t serial_after_last_read_ = ~uint64_t{0};
};

}  // namespace pc98
