#include "crt_bios.hpp"

#include "ports.hpp"

namespace pc98 {

CrtBios::CrtBios(Machine& machine) : machine_(machine) { machine.bus().map_interrupt(kIntCrtBios, this); }

void CrtBios::interrupt(uint8_t, Registers& registers) {
  GraphicsState& g = machine_.state().graphics;
  switch (registers.ah()) {
    case kCrtGraphicsStart:
      g.display_on = true;
      machine_.screen_changed();
      break;
    case kCrtGraphicsStop:
      g.display_on = false;
      machine_.screen_changed();
      break;
    case kCrtGraphicsArea:
      g.display_area = registers.ch();
      machine_.screen_changed();
      break;
    default:  // 4Ah and every other function: accepted, nothing to model
      break;
  }
}

}  // namespace pc98
