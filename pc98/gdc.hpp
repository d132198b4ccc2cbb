// The graphics display controller's status port: the vertical-retrace bit
// follows the raster timing of the emulated clock.
#pragma once
#include "bus.hpp"
#include "machine.hpp"
#include "poll_detector.hpp"

namespace pc98 {

class Gdc : public Device, public PortDevice {
 public:
  explicit Gdc(Machine& machine);
  uint8_t in(uint16_t port) override;
  void out(uint16_t, uint8_t) override {}

 private:
  Machine& machine_;
  PollDetector polling_;
};

}  // namespace pc98
