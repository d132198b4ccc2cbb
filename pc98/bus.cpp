#include "bus.hpp"

namespace pc98 {

void Bus::map_memory(uint32_t first, uint32_t last, MemoryDevice* device) {
  for (uint32_t page = first >> kPageShift; page <= (last >> kPageShift); ++page) pages_[page] = device;
}

void Bus::map_ports(uint16_t first, uint16_t last, PortDevice* device) {
  for (uint32_t port = first; port <= last; ++port) ports_[port] = device;
}

void Bus::map_interrupt(uint8_t number, InterruptHandler* handler) { vectors_[number] = handler; }

uint8_t Bus::read8(uint32_t linear) {
  linear &= 0xFFFFF;
  MemoryDevice* device = pages_[linear >> kPageShift];
  return device ? device->read8(linear) : 0xFF;
}

void Bus::write8(uint32_t linear, uint8_t value) {
  linear &= 0xFFFFF;
  if (MemoryDevice* device = pages_[linear >> kPageShift]) device->write8(linear, value);
}

uint16_t Bus::read16(uint32_t linear) {
  linear &= 0xFFFFF;
  MemoryDevice* device = pages_[linear >> kPageShift];
  if (device && (linear & 0xFFF) != 0xFFF) return device->read16(linear);
  return static_cast<uint16_t>(read8(linear) | read8(linear + 1) << 8);
}

void Bus::write16(uint32_t linear, uint16_t value) {
  linear &= 0xFFFFF;
  MemoryDevice* device = pages_[linear >> kPageShift];
  if (device && (linear & 0xFFF) != 0xFFF) {
    device->write16(linear, value);
    return;
  }
  write8(linear, static_cast<uint8_t>(value));
  write8(linear + 1, static_cast<uint8_t>(value >> 8));
}

uint8_t Bus::in(uint16_t port) {
  PortDevice* device = ports_[port];
  return device ? device->in(port) : 0xFF;
}

void Bus::out(uint16_t port, uint8_t value) {
  if (PortDevice* device = ports_[port]) device->out(port, value);
}

bool Bus::interrupt(uint8_t number, Registers& registers) {
  InterruptHandler* handler = vectors_[number];
  if (!handler) return false;
  handler->interrupt(number, registers);
  return true;
}

}  // namespace pc98
