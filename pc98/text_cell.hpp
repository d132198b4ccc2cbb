// A cell of the text screen, the one home of its layout: where it lies in
// text VRAM, how a character is coded in it and what its attribute bits mean.
// The console writes cells, the monitor draws them, the host reads them back
// as text.
#pragma once
#include <cstdint>

#include "machine_state.hpp"
#include "raster.hpp"
#include "shift_jis_code.hpp"

namespace pc98 {

// Cell (column, row) is the word at this offset of the code plane, low byte
// first, and the byte at this offset of the attribute plane.
constexpr int text_cell_offset(int column, int row) { return (row * kTextColumns + column) * 2; }
inline constexpr int kTextRowBytes = kTextColumns * 2;
inline constexpr int kTextScreenBytes = kTextRows * kTextRowBytes;  // 4,000 of each plane's 8 KiB

// The attribute byte of a cell.
inline constexpr uint8_t kAttributeVisible = 0x01;
inline constexpr uint8_t kAttributeBlink = 0x02;
inline constexpr uint8_t kAttributeReverse = 0x04;
inline constexpr uint8_t kAttributeUnderline = 0x08;
inline constexpr uint8_t kAttributeBlue = 0x20;
inline constexpr uint8_t kAttributeRed = 0x40;
inline constexpr uint8_t kAttributeGreen = 0x80;
inline constexpr uint8_t kTextAttributeNormal = kAttributeGreen | kAttributeRed | kAttributeBlue | kAttributeVisible;

// Blinking characters are hidden in every other stretch of 32 frames.
constexpr bool blinking_text_hidden(uint64_t now_ns) { return retraces_begun(now_ns) >> 5 & 1; }

// The code word of a cell. A single-byte character b is (b, 00h). A two-byte
// character of JIS code (j1, j2) takes two cells, (j1 - 20h, j2) on the left
// and the same with bit 7 of the high byte set on the right.
struct TextCell {
  uint8_t low = 0, high = 0;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

inline constexpr uint8_t kRightHalfBit = 0x80;

enum class CellKind { single_byte, left_half, right_half };

constexpr TextCell single_byte_cell(uint8_t code) { return {code, 0}; }
constexpr TextCell left_half_cell(JisCode jis) { return {static_cast<uint8_t>(jis.first - 0x20), jis.second}; }
constexpr TextCell right_half_cell(JisCode jis) {
  return {static_cast<uint8_t>(jis.first - 0x20), static_cast<uint8_t>(jis.second | kRightHalfBit)};
}

constexpr CellKind cell_kind(TextCell cell) {
  if (cell.high == 0) return CellKind::single_byte;
  return cell.high & kRightHalfBit ? CellKind::right_half : CellKind::left_half;
}
// The JIS code of the two-byte character that a half cell shows part of.
constexpr JisCode cell_jis(TextCell cell) {
  return {static_cast<uint8_t>(cell.low + 0x20), static_cast<uint8_t>(cell.high & ~kRightHalfBit)};
}

inline TextCell read_text_cell(const TextState& text, int column, int row) {
  const int offset = text_cell_offset(column, row);
  return {text.codes[offset], text.codes[offset + 1]};
}

inline void write_text_cell(TextState& text, int column, int row, TextCell cell, uint8_t attribute) {
  const int offset = text_cell_offset(column, row);
  text.codes[offset] = cell.low;
  text.codes[offset + 1] = cell.high;
  text.attributes[offset] = attribute;
}

}  // namespace pc98
