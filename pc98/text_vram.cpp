#include "text_vram.hpp"

#include "ports.hpp"

namespace pc98 {
namespace {
constexpr uint32_t kCodesBase = linear_address(kSegTextCodes, 0);
constexpr uint32_t kAttributesBase = linear_address(kSegTextAttributes, 0);
}  // namespace

TextVram::TextVram(Machine& machine) : machine_(machine) {
  machine.bus().map_memory(kCodesBase, kAttributesBase + kTextPlaneBytes - 1, this);
  machine.bus().map_direct(kCodesBase, kCodesBase + kTextPlaneBytes - 1, machine.state().text.codes.data(), this);
  machine.bus().map_direct(kAttributesBase, kAttributesBase + kTextPlaneBytes - 1, machine.state().text.attributes.data(), this);
}

uint8_t* TextVram::cell(uint32_t linear) {
  TextState& text = machine_.state().text;
  if (linear < kAttributesBase) return &text.codes[linear - kCodesBase];
  return &text.attributes[linear - kAttributesBase];
}

uint8_t TextVram::read8(uint32_t linear) { return *cell(linear); }

void TextVram::write8(uint32_t linear, uint8_t value) {
  *cell(linear) = value;
  machine_.screen_changed();
}

}  // namespace pc98
