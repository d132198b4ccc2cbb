#include "trace_format.hpp"

#include <cstdio>

namespace pc98 {
namespace {

std::string registers_text(const Registers& r) {
  char text[48];
  std::snprintf(text, sizeof text, "AX=%04X BX=%04X CX=%04X DX=%04X", r.ax, r.bx, r.cx, r.dx);
  return text;
}

}  // namespace

std::string format_port_in(uint16_t port, uint8_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "in %04X %02X", port, value);
  return text;
}

std::string format_port_out(uint16_t port, uint8_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "out %04X %02X", port, value);
  return text;
}

std::string format_interrupt(uint8_t number, const Registers& given, const Registers* returned) {
  char head[8];
  std::snprintf(head, sizeof head, "int %02X ", number);
  std::string line = head + registers_text(given);
  if (returned) line += " -> " + registers_text(*returned);
  return line;
}

std::string format_memory_write8(uint16_t segment, uint16_t offset, uint8_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "mem %04X:%04X %02X", segment, offset, value);
  return text;
}

std::string format_memory_write16(uint16_t segment, uint16_t offset, uint16_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "mem %04X:%04X %04X", segment, offset, value);
  return text;
}

}  // namespace pc98
