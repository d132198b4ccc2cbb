// The graphics side of the display: the four bit planes of two pages, the
// 256-colour packed picture behind its bank-switched window, the palettes,
// the page ports and the colour-mode flip-flops.
#pragma once
#include "bus.hpp"
#include "machine.hpp"

namespace pc98 {

class Graphics : public Device, public MemoryDevice, public PortDevice {
 public:
  explicit Graphics(Machine& machine);

  uint8_t read8(uint32_t linear) override;
  void write8(uint32_t linear, uint8_t value) override;
  uint16_t read16(uint32_t linear) override;
  void write16(uint32_t linear, uint16_t value) override;
  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;

 private:
  // The byte the processor reaches at a linear address, or null where nothing answers.
  uint8_t* video_byte(uint32_t linear);
  uint8_t* packed_bank(uint16_t bank);  // the bank's bytes, or null for a bank past the picture
  // Lets the bus reach the selected page's planes, or the selected banks of
  // the packed picture, without asking this device each time.
  void publish_windows();
  void publish_window(int plane);
  void set_register8(uint16_t offset, uint8_t value);
  void set_bank(int window, uint16_t bank);  // window 0 at A800h, 1 at B000h
  void write_palette_level(uint16_t port, uint8_t value);
  void set_colour256(bool on);  // the mode flip-flop, and the memory map that follows it

  Machine& machine_;
};

}  // namespace pc98
