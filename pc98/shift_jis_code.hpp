// Shift JIS and JIS X 0208, the two codes of a two-byte character: programs
// write Shift JIS, text VRAM and the character generator hold JIS.
#pragma once
#include <cstdint>

namespace pc98 {

// A first byte of a two-byte Shift JIS character: 81h-9Fh or E0h-FCh.
constexpr bool is_shift_jis_lead(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

struct JisCode {
  uint8_t first, second;  // row byte and cell byte, 21h-7Eh for the characters of the standard
};

// Any byte pair, by the standard arithmetic, modulo 256.
constexpr JisCode shift_jis_to_jis(uint8_t lead, uint8_t trail) {
  int row = lead <= 0x9F ? lead - 0x70 : lead - 0xB0;
  row = row * 2 - 1;
  int cell = trail;
  if (cell > 0x7F) --cell;
  if (cell >= 0x9E) {
    cell -= 0x7D;
    ++row;
  } else {
    cell -= 0x1F;
  }
  return {static_cast<uint8_t>(row), static_cast<uint8_t>(cell)};
}

struct ShiftJisPair {
  uint8_t lead, trail;
};

constexpr ShiftJisPair jis_to_shift_jis(JisCode jis) {
  const uint8_t lead = static_cast<uint8_t>((jis.first + 1) / 2 + (jis.first <= 0x5E ? 0x70 : 0xB0));
  if (jis.first & 1) return {lead, static_cast<uint8_t>(jis.second + (jis.second <= 0x5F ? 0x1F : 0x20))};
  return {lead, static_cast<uint8_t>(jis.second + 0x7E)};
}

}  // namespace pc98
