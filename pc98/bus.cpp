#include "bus.hpp"

namespace pc98 {

void Bus::map_memory(uint32_t first, uint32_t last, MemoryDevice* device) {
  for (uint32_t page = first >> kPageShift; page <= (last >> kPageShift); ++page) {
    pages_[page] = device;
    direct_[page] = nullptr;
  }
}

void Bus::map_direct(uint32_t first, uint32_t last, uint8_t* bytes, const MemoryDevice* owner) {
  for (uint32_t page = first >> kPageShift; page <= (last >> kPageShift); ++page)
    direct_[page] = bytes && pages_[page] == owner ? bytes + ((page << kPageShift) - first) : nullptr;
}

void Bus::map_ports(uint16_t first, uint16_t last, PortDevice* device) {
  for (uint32_t port = first; port <= last; ++port) ports_[port] = device;
}

void Bus::map_interrupt(uint8_t number, InterruptHandler* handler) { vectors_[number] = handler; }

bool Bus::interrupt(uint8_t number, Registers& registers) {
  InterruptHandler* handler = vectors_[number];
  if (!handler) return false;
  handler->interrupt(number, registers);
  return true;
}

}  // namespace pc98
