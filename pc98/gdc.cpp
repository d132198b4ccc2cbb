#include "gdc.hpp"

#include "ports.hpp"
#include "raster.hpp"

namespace pc98 {

Gdc::Gdc(Machine& machine) : machine_(machine) {
  machine.bus().map_ports(kPortGdcStatus, kPortGdcStatus, this);
}

uint8_t Gdc::in(uint16_t) {
  // A read that directly follows the previous status read is a polling loop:
  // nothing can change before the next edge of the retrace bit, so the clock
  // jumps there instead of spending reads on it.
  if (polling_.follows_directly(machine_.access_serial())) machine_.idle_until(next_vsync_edge(machine_.now_ns()));
  return in_vsync(machine_.now_ns()) ? kGdcStatusVsync : 0x00;
}

}  // namespace pc98
