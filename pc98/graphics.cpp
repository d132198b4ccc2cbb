#include "graphics.hpp"

#include "ports.hpp"
#include "trace_format.hpp"

namespace pc98 {
namespace {

constexpr uint32_t kPlane0Base = linear_address(kSegPlaneBlue, 0);
constexpr uint32_t kPlane1Base = linear_address(kSegPlaneRed, 0);
constexpr uint32_t kPlane2Base = linear_address(kSegPlaneGreen, 0);
constexpr uint32_t kPlane3Base = linear_address(kSegPlaneIntensity, 0);
constexpr uint32_t kWindowMask = kPlaneWindowBytes - 1;

int plane_of(uint32_t linear) {
  if (linear >= kPlane3Base) return 3;
  return static_cast<int>((linear - kPlane0Base) >> 15);  // 32 KiB windows side by side
}

}  // namespace

Graphics::Graphics(Machine& machine) : machine_(machine) {
  Bus& bus = machine.bus();
  bus.map_memory(kPlane0Base, kPlane2Base + kWindowMask, this);
  bus.map_memory(kPlane3Base, kPlane3Base + kWindowMask, this);
  bus.map_ports(kPortDisplayPage, kPortDisplayPage, this);
  bus.map_ports(kPortDrawPage, kPortDrawPage, this);
  bus.map_ports(kPortPaletteIndex, kPortPaletteIndex, this);
  bus.map_ports(kPortPaletteGreen, kPortPaletteGreen, this);
  bus.map_ports(kPortPaletteRed, kPortPaletteRed, this);
  bus.map_ports(kPortPaletteBlue, kPortPaletteBlue, this);
  bus.map_ports(kPortModeFlipFlop2, kPortModeFlipFlop2, this);
  bus.map_ports(kPortModeReadback, kPortModeReadback, this);
  publish_windows();
}

void Graphics::publish_windows() {
  for (int plane = 0; plane < kPlaneCount; ++plane) publish_window(plane);
}

void Graphics::publish_window(int plane) {
  static constexpr uint32_t kBases[kPlaneCount] = {kPlane0Base, kPlane1Base, kPlane2Base, kPlane3Base};
  const uint32_t base = kBases[plane];
  const bool registers = machine_.state().graphics.colour256 && base == kPlane3Base;
  machine_.bus().map_direct(base, base + kWindowMask, registers ? nullptr : video_byte(base), this);
}

uint8_t* Graphics::video_byte(uint32_t linear) {
  GraphicsState& g = machine_.state().graphics;
  const uint32_t offset = linear & kWindowMask;
  const int plane = plane_of(linear);
  if (!g.colour256) return &g.planes[g.draw_page][plane][offset];
  // 256-colour mode: two bank-switched windows onto the packed picture.
  uint8_t* const bank = packed_bank(plane == 0 ? g.bank_a8 : plane == 1 ? g.bank_b0 : kPackedBankCount);
  return bank ? bank + offset : nullptr;
}

uint8_t* Graphics::packed_bank(uint16_t bank) {
  return bank < kPackedBankCount ? &machine_.state().graphics.packed[bank * kPackedBankBytes] : nullptr;
}

uint8_t Graphics::read8(uint32_t linear) {
  const GraphicsState& g = machine_.state().graphics;
  if (g.colour256 && linear >= kPlane3Base) {
    const uint16_t offset = static_cast<uint16_t>(linear - kPlane3Base);
    if (offset == kPegcBankA8Offset || offset == kPegcBankA8Offset + 1)
      return static_cast<uint8_t>(g.bank_a8 >> (8 * (offset - kPegcBankA8Offset)));
    if (offset == kPegcBankB0Offset || offset == kPegcBankB0Offset + 1)
      return static_cast<uint8_t>(g.bank_b0 >> (8 * (offset - kPegcBankB0Offset)));
    if (offset == kPegcAccessModeOffset) return g.access_mode;
    return 0x00;
  }
  const uint8_t* byte = video_byte(linear);
  return byte ? *byte : 0xFF;
}

void Graphics::write8(uint32_t linear, uint8_t value) {
  if (machine_.state().graphics.colour256 && linear >= kPlane3Base) {
    const uint16_t offset = static_cast<uint16_t>(linear - kPlane3Base);
    if (machine_.tracing()) machine_.trace(format_memory_write8(kSegPlaneIntensity, offset, value));
    set_register8(offset, value);
    return;
  }
  if (uint8_t* byte = video_byte(linear)) {
    *byte = value;
    machine_.screen_changed();
  }
}

uint16_t Graphics::read16(uint32_t linear) {
  const bool registers = machine_.state().graphics.colour256 && linear >= kPlane3Base;
  if (registers || (linear & kWindowMask) == kWindowMask) return MemoryDevice::read16(linear);
  const uint8_t* bytes = video_byte(linear);
  return bytes ? static_cast<uint16_t>(bytes[0] | bytes[1] << 8) : 0xFFFF;
}

void Graphics::write16(uint32_t linear, uint16_t value) {
  if (machine_.state().graphics.colour256 && linear >= kPlane3Base) {
    const uint16_t offset = static_cast<uint16_t>(linear - kPlane3Base);
    if (machine_.tracing()) machine_.trace(format_memory_write16(kSegPlaneIntensity, offset, value));
    // A bank is one word, and a program moves a window with one word write.
    if (offset == kPegcBankA8Offset) set_bank(0, value);
    else if (offset == kPegcBankB0Offset) set_bank(1, value);
    else {
      set_register8(offset, static_cast<uint8_t>(value));
      set_register8(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
    }
    return;
  }
  if ((linear & kWindowMask) == kWindowMask) {
    MemoryDevice::write16(linear, value);
    return;
  }
  if (uint8_t* bytes = video_byte(linear)) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    machine_.screen_changed();
  }
}

// A byte of a bank register sets half its bank.
void Graphics::set_register8(uint16_t offset, uint8_t value) {
  GraphicsState& g = machine_.state().graphics;
  const auto with_byte = [value](uint16_t word, uint16_t which) {
    return static_cast<uint16_t>(which ? (word & 0x00FF) | value << 8 : (word & 0xFF00) | value);
  };
  if (offset == kPegcBankA8Offset || offset == kPegcBankA8Offset + 1)
    set_bank(0, with_byte(g.bank_a8, offset - kPegcBankA8Offset));
  else if (offset == kPegcBankB0Offset || offset == kPegcBankB0Offset + 1)
    set_bank(1, with_byte(g.bank_b0, offset - kPegcBankB0Offset));
  else if (offset == kPegcAccessModeOffset)
    g.access_mode = value;
}

// A bank register that changes moves its window onto another part of the
// packed picture.
void Graphics::set_bank(int window, uint16_t bank) {
  GraphicsState& g = machine_.state().graphics;
  uint16_t& now = window == 0 ? g.bank_a8 : g.bank_b0;
  if (now == bank) return;
  now = bank;
  const uint32_t base = window == 0 ? kPlane0Base : kPlane1Base;
  machine_.bus().map_direct(base, base + kWindowMask, packed_bank(bank), this);
}

void Graphics::write_palette_level(uint16_t port, uint8_t value) {
  GraphicsState& g = machine_.state().graphics;
  Rgb& entry = g.colour256 ? g.palette256[g.palette_index] : g.palette16[g.palette_index & 0x0F];
  const uint8_t level = g.colour256 ? value : static_cast<uint8_t>(value & 0x0F);
  if (port == kPortPaletteGreen) entry.green = level;
  else if (port == kPortPaletteRed) entry.red = level;
  else entry.blue = level;
  machine_.screen_changed();
}

void Graphics::set_colour256(bool on) {
  GraphicsState& g = machine_.state().graphics;
  if (g.colour256 == on) return;
  g.colour256 = on;
  publish_windows();
  machine_.screen_changed();
}

uint8_t Graphics::in(uint16_t port) {
  const GraphicsState& g = machine_.state().graphics;
  if (port == kPortModeReadback && g.readback_select == kReadbackColour256)
    return g.colour256 ? kReadbackColour256Bit : 0x00;
  if (port == kPortModeReadback) return 0x00;
  return 0xFF;  // the other graphics ports are write-only
}

void Graphics::out(uint16_t port, uint8_t value) {
  GraphicsState& g = machine_.state().graphics;
  switch (port) {
    case kPortDisplayPage:
      g.display_page = value & 1;
      machine_.screen_changed();
      break;
    case kPortDrawPage:
      g.draw_page = value & 1;
      publish_windows();
      break;
    case kPortPaletteIndex:
      g.palette_index = value;
      break;
    case kPortPaletteGreen:
    case kPortPaletteRed:
    case kPortPaletteBlue:
      write_palette_level(port, value);
      break;
    case kPortModeReadback:
      g.readback_select = value;
      break;
    case kPortModeFlipFlop2:
      if (value == kModeDigital8) g.analogue = false;
      else if (value == kModeAnalogue16) {
        // The 16-colour mode with the analogue palette, from any mode: it
        // also ends the 256-colour mode.
        g.analogue = true;
        set_colour256(false);
      } else if (value == kModeChangeEnable || value == kModeChangeDisable) {
        g.mode_change_enabled = value == kModeChangeEnable;
      } else if (g.mode_change_enabled && (value == kModeColour16 || value == kModeColour256)) {
        set_colour256(value == kModeColour256);
      }
      break;
    default:
      break;
  }
}

}  // namespace pc98
