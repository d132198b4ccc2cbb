#include "bus.hpp"

namespace pc98 {

void Bus::map_memory(uint32_t first, uint32_t last, MemoryDevice* device) {
  for (uint32_t page = first >> kMemoryPageShift; page <= (last >> kMemoryPageShift); ++page) {
    pages_[page] = device;
    published_[page] = nullptr;
    access_->enter_page(page, nullptr);
  }
  access_->refresh_hint(first >> kMemoryPageShift, last >> kMemoryPageShift);
}

void Bus::map_direct(uint32_t first, uint32_t last, uint8_t* bytes, const MemoryDevice* owner) {
  DirectAccess& access = *access_;
  // The new bytes of the pages already reached in this frame, from the first
  // of them to the end of the last.
  uint8_t* reached_first = nullptr;
  uint8_t* reached_end = nullptr;
  for (uint32_t page = first >> kMemoryPageShift; page <= (last >> kMemoryPageShift); ++page) {
    uint8_t* const published = bytes && pages_[page] == owner ? bytes + ((page << kMemoryPageShift) - first) : nullptr;
    published_[page] = published;
    // A page already reached in this frame stays reached, on its new bytes:
    // the machine already counts the picture as changed. A page not reached
    // has no entry in the tables to change.
    if (!listed_[page]) continue;
    access.enter_page(page, published);
    if (!published) continue;
    if (!reached_first) reached_first = published;
    reached_end = published + kMemoryPageMask + 1;
  }
  access.refresh_hint(first >> kMemoryPageShift, last >> kMemoryPageShift);
  if (reached_first) reached_bytes_.push_back({reached_first, static_cast<uint32_t>(reached_end - reached_first)});
}

void Bus::open_direct() { open_ = true; }

uint8_t* Bus::reach(uint32_t linear) {
  const uint32_t page = page_of(linear);
  uint8_t* const bytes = open_ ? published_[page] : nullptr;
  if (!bytes) return nullptr;
  access_->set_page(page, bytes);
  if (!listed_[page]) {
    listed_[page] = true;
    reached_[reached_count_++] = static_cast<uint16_t>(page);
    reached_bytes_.push_back({bytes, kMemoryPageMask + 1});
  }
  return bytes + (linear & kMemoryPageMask);
}

void Bus::withdraw_reached() {
  for (uint32_t i = 0; i < reached_count_; ++i) {
    access_->enter_page(reached_[i], nullptr);
    listed_[reached_[i]] = false;
  }
  access_->withdraw_hint();
  reached_count_ = 0;
  reached_bytes_.clear();
}

void Bus::move_direct_access(DirectAccess* to) {
  if (!to) to = &own_access_;
  if (to == access_) return;
  *to = *access_;
  access_ = to;
}

void Bus::map_ports(uint16_t first, uint16_t last, PortDevice* device) {
  for (uint32_t port = first; port <= last; ++port) {
    std::unique_ptr<PortBlock>& block = port_blocks_[port >> 8];
    if (!block) block = std::make_unique<PortBlock>();
    (*block)[port & 0xFF] = device;
  }
}

void Bus::map_interrupt(uint8_t number, InterruptHandler* handler) { vectors_[number] = handler; }

bool Bus::interrupt(uint8_t number, Registers& registers) {
  if (InterruptHandler* handler = vectors_[number]) {
    handler->interrupt(number, registers);
    return true;
  }
  return false;
}

}  // namespace pc98
