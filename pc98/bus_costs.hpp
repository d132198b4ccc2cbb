// What one access costs in emulated time: the figures of a 386-class PC-98
// reaching its video memory and I/O through wait states.
#pragma once
#include <cstdint>

namespace pc98 {

inline constexpr uint64_t kCostMemoryAccessNs = 500;      // one byte or word access to VRAM
inline constexpr uint64_t kCostPortAccessNs = 1'000;      // one IN or OUT
inline constexpr uint64_t kCostInterruptNs = 10'000;      // INT, handler entry and IRET
inline constexpr uint64_t kCostDosCharacterNs = 20'000;   // one character through DOS

}  // namespace pc98
