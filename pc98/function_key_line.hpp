// The console's function-key line: while it is shown, the bottom row of the
// text screen holds the labels MS-DOS gives F1-F10, each at the start of a
// reversed field of six columns, in two groups of five. The console writes
// them into text VRAM like any other text; the monitor shows them from there.
#pragma once
#include <array>
#include <string_view>

#include "text_cell.hpp"

namespace pc98 {

inline constexpr int kFunctionKeyRow = kTextRows - 1;
inline constexpr int kFunctionKeyCount = 10;
inline constexpr int kFunctionKeyFieldColumns = 6;
inline constexpr uint8_t kFunctionKeyAttribute = kTextAttributeNormal | kAttributeReverse;
inline constexpr std::array<std::string_view, kFunctionKeyCount> kFunctionKeyLabels = {
    "C1", "CU", "CA", "S1", "SU", "VOID", "NWL", "INS", "REP", "^Z"};

// The first column of key's field (0 for F1): 4, 11 … 32, then 42 … 70.
constexpr int function_key_column(int key) { return 4 + key * 7 + (key >= 5 ? 3 : 0); }

}  // namespace pc98
