// Address decoding of the modelled PC-98.
//
// Memory (real mode, 1 MiB, 4 KiB pages):
//   00000-9FFFF  conventional RAM     (the programs' own data lives in the host; unmapped here)
//   A0000-A1FFF  text VRAM, character codes      (A000:0000, cell = 2 bytes, low byte first)
//   A2000-A3FFF  text VRAM, attributes           (A200:0000, one byte per cell at even offsets)
//   A4000-A7FFF  character generator window       (unmapped)
//   A8000-AFFFF  graphics plane 0, blue           | 256-colour mode: packed window, bank E000:0004
//   B0000-B7FFF  graphics plane 1, red            | 256-colour mode: packed window, bank E000:0006
//   B8000-BFFFF  graphics plane 2, green          | 256-colour mode: unmapped
//   C0000-DFFFF  ROM / expansion                  (unmapped)
//   E0000-E7FFF  graphics plane 3, intensity      | 256-colour mode: controller registers
//                                                   (E000:0004 bank A8, E000:0006 bank B0,
//                                                    E000:0100 access mode)
//   E8000-FFFFF  BIOS ROM                         (unmapped)
//   The planes show the page chosen by port A6h.
//
// I/O ports:
//   006A  W  mode flip-flop 2: 00/01 digital/analogue, 06/07 lock/unlock, 20/21 16/256 colours
//   00A0  R  graphics GDC status, bit 5 = vertical retrace
//   00A4  W  displayed graphics page
//   00A6  W  drawn graphics page
//   00A8  W  palette entry number
//   00AA  W  palette green      00AC  W  palette red      00AE  W  palette blue
//   09A0  W  mode read-back select (0Ah: 256-colour mode)   R  selected flag in bit 0
//   Unmapped ports read FFh and ignore writes.
//
// Software interrupts: 18h CRT BIOS, 21h DOS, 33h mouse driver.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "direct_access.hpp"

namespace pc98 {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
};

// A device that answers for a range of linear addresses.
class MemoryDevice {
 public:
  virtual ~MemoryDevice() = default;
  virtual uint8_t read8(uint32_t linear) = 0;
  virtual void write8(uint32_t linear, uint8_t value) = 0;
  // A word at an even or odd address inside one page; low byte first.
  virtual uint16_t read16(uint32_t linear) {
    return static_cast<uint16_t>(read8(linear) | read8(linear + 1) << 8);
  }
  virtual void write16(uint32_t linear, uint16_t value) {
    write8(linear, static_cast<uint8_t>(value));
    write8(linear + 1, static_cast<uint8_t>(value >> 8));
  }
};

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual uint8_t in(uint16_t port) = 0;
  virtual void out(uint16_t port, uint8_t value) = 0;
};

class InterruptHandler {
 public:
  virtual ~InterruptHandler() = default;
  virtual void interrupt(uint8_t number, Registers& registers) = 0;
};

class Bus {
 public:
  Bus() = default;
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // Devices claim their own windows, ports and vectors when they are built.
  void map_memory(uint32_t first, uint32_t last, MemoryDevice* device);
  void map_ports(uint16_t first, uint16_t last, PortDevice* device);
  void map_interrupt(uint8_t number, InterruptHandler* handler);
  // Pages that are plain bytes with nothing to decode (VRAM of the selected
  // page or bank) can also be reached directly. Only the device that answers
  // for a page can publish it; it republishes whenever its selection changes,
  // and null withdraws it. Mapping another device over a page withdraws it too.
  void map_direct(uint32_t first, uint32_t last, uint8_t* bytes, const MemoryDevice* owner);

  // Published pages are reached directly only once this is called (the
  // program's first screen access), so that the access before it takes the
  // machine's slower road, which notices the touch.
  void open_direct();
  // A published page is reached directly from its first access after it was
  // published or after the last retrace: that access comes here, and the
  // machine learns from it that the picture may change. Returns the byte, or
  // null where nothing is published.
  uint8_t* reach(uint32_t linear);
  uint8_t* reach_word(uint32_t linear) { return DirectAccess::within_page(linear) ? reach(linear) : nullptr; }
  // The bytes that the pages reached since the last retrace stood on: where
  // a program could have written without the device hearing of it. A
  // reached page republished elsewhere (another bank or page selected under
  // it) adds its new bytes too, the pages of one republishing as one run.
  struct Bytes {
    const uint8_t* first;
    uint32_t size;
  };
  std::span<const Bytes> reached_bytes() const { return reached_bytes_; }
  // Withdraws the pages reached, at each retrace.
  void withdraw_reached();

  // The tables (and the countdown beside them) live here, or wherever the
  // binding of a switched-on machine has moved them.
  DirectAccess& direct_access() { return *access_; }
  const DirectAccess& direct_access() const { return *access_; }
  void move_direct_access(DirectAccess* to);  // null: back into the bus

  uint8_t read8(uint32_t linear) {
    MemoryDevice* device = page_device(linear);
    return device ? device->read8(linear & kAddressMask) : 0xFF;
  }
  void write8(uint32_t linear, uint8_t value) {
    if (MemoryDevice* device = page_device(linear)) device->write8(linear & kAddressMask, value);
  }
  // A word that crosses a page boundary is two byte accesses.
  uint16_t read16(uint32_t linear) {
    MemoryDevice* device = page_device(linear);
    if (device && DirectAccess::within_page(linear)) return device->read16(linear & kAddressMask);
    return static_cast<uint16_t>(read8(linear) | read8(linear + 1) << 8);
  }
  void write16(uint32_t linear, uint16_t value) {
    MemoryDevice* device = page_device(linear);
    if (device && DirectAccess::within_page(linear)) {
      device->write16(linear & kAddressMask, value);
      return;
    }
    write8(linear, static_cast<uint8_t>(value));
    write8(linear + 1, static_cast<uint8_t>(value >> 8));
  }
  uint8_t in(uint16_t port) {
    PortDevice* device = port_device(port);
    return device ? device->in(port) : 0xFF;
  }
  void out(uint16_t port, uint8_t value) {
    if (PortDevice* device = port_device(port)) device->out(port, value);
  }
  // Returns false when no handler is installed for the vector.
  bool interrupt(uint8_t number, Registers& registers);

 private:
  static uint32_t page_of(uint32_t linear) { return (linear & kAddressMask) >> kMemoryPageShift; }
  MemoryDevice* page_device(uint32_t linear) const { return pages_[page_of(linear)]; }
  PortDevice* port_device(uint16_t port) const {
    const PortBlock* block = port_blocks_[port >> 8].get();
    return block ? (*block)[port & 0xFF] : nullptr;
  }

  std::array<MemoryDevice*, kMemoryPageCount> pages_{};
  std::array<uint8_t*, kMemoryPageCount> published_{};
  DirectAccess own_access_;
  DirectAccess* access_ = &own_access_;
  std::array<uint16_t, kMemoryPageCount> reached_{};  // each page reached since the last retrace, once
  std::array<bool, kMemoryPageCount> listed_{};
  uint32_t reached_count_ = 0;
  std::vector<Bytes> reached_bytes_;
  bool open_ = false;
  // The ports by their high byte, then their low byte: only the few blocks
  // that devices claim are made, rather than half a megabyte of pointers
  // for every machine to clear.
  using PortBlock = std::array<PortDevice*, 0x100>;
  std::array<std::unique_ptr<PortBlock>, 0x100> port_blocks_;
  std::array<InterruptHandler*, 0x100> vectors_{};
};

}  // namespace pc98
