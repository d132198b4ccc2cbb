// Shift JIS and JIS X 0208, the two codes of a two-byte character: programs
// write Shift JIS, text VRAM and the character generator hold JIS. The one
// lead-byte test of the whole system; the DOS programs include this header
// beside pc98/platform.hpp, so it includes nothing and holds only these codes.
#pragma once

namespace pc98 {

// A first byte of a two-byte Shift JIS character: 81h-9Fh or E0h-FCh.
constexpr bool is_shift_jis_lead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

struct JisCode {
  unsigned char first, second;  // row byte and cell byte, 21h-7Eh for the characters of the standard
};

// Any byte pair, by the standard arithmetic, modulo 256.
constexpr JisCode shift_jis_to_jis(unsigned char lead, unsigned char trail) {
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
  return {static_cast<unsigned char>(row), static_cast<unsigned char>(cell)};
}

struct ShiftJisPair {
  unsigned char lead, trail;
};

constexpr ShiftJisPair jis_to_shift_jis(JisCode jis) {
  const unsigned char lead = static_cast<unsigned char>((jis.first + 1) / 2 + (jis.first <= 0x5E ? 0x70 : 0xB0));
  if (jis.first & 1) return {lead, static_cast<unsigned char>(jis.second + (jis.second <= 0x5F ? 0x1F : 0x20))};
  return {lead, static_cast<unsigned char>(jis.second + 0x7E)};
}

}  // namespace pc98
