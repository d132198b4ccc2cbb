// The resident mouse driver behind software interrupt 33h: reset, pointer
// shown or hidden, position and buttons clamped to the limits, and the
// limits themselves. Its pointing device is the host's.
#pragma once
#include <optional>

#include "bus.hpp"
#include "machine.hpp"
#include "poll_detector.hpp"

namespace pc98 {

class MouseDriver : public Device, public InterruptHandler {
 public:
  // Asks the host at the program's first call whether it has a mouse (a
  // window host knows only once the screen has been touched); without one
  // every call returns with its registers as given, as with an empty vector.
  explicit MouseDriver(Machine& machine);
  void interrupt(uint8_t number, Registers& registers) override;

 private:
  void reset(Registers& registers);
  void read(Registers& registers);

  Machine& machine_;
  std::optional<bool> resident_;
  PollDetector polling_;
};

}  // namespace pc98
