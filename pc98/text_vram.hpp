// Text VRAM: the character-code plane at A000h and the attribute plane at A200h.
#pragma once
#include "bus.hpp"
#include "machine.hpp"

namespace pc98 {

class TextVram : public Device, public MemoryDevice {
 public:
  explicit TextVram(Machine& machine);
  uint8_t read8(uint32_t linear) override;
  void write8(uint32_t linear, uint8_t value) override;

 private:
  uint8_t* cell(uint32_t linear);
  Machine& machine_;
};

}  // namespace pc98
