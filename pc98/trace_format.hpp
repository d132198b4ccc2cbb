// The one text form of trace lines (upper-case hex), shared by all devices:
//   in 00A0 20 | out 00A8 07 | int 18 AX=4200 BX=0000 CX=C000 DX=0000
//   int 33 AX=0003 BX=0000 CX=0000 DX=0000 -> AX=FFFF BX=0001 CX=0140 DX=0078
//   mem E000:0004 0007 (word) | mem E000:0100 00 (byte)
#pragma once
#include <cstdint>
#include <string>

#include "bus.hpp"

namespace pc98 {

std::string format_port_in(uint16_t port, uint8_t value);
std::string format_port_out(uint16_t port, uint8_t value);
std::string format_interrupt(uint8_t number, const Registers& given, const Registers* returned);
std::string format_memory_write8(uint16_t segment, uint16_t offset, uint8_t value);
std::string format_memory_write16(uint16_t segment, uint16_t offset, uint16_t value);

}  // namespace pc98
