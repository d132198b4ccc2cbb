// The CRT BIOS behind software interrupt 18h, as far as programs here use it.
#pragma once
#include "bus.hpp"
#include "machine.hpp"

namespace pc98 {

class CrtBios : public Device, public InterruptHandler {
 public:
  explicit CrtBios(Machine& machine);
  void interrupt(uint8_t number, Registers& registers) override;

 private:
  Machine& machine_;
};

}  // namespace pc98
