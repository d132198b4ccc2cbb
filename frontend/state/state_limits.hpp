// What a loaded machine state must hold so that a machine can run on it:
// fields the file format alone would let take any value.
#pragma once
#include <cstdint>

#include "pc98/machine_state.hpp"

namespace frontend {

// About 146 years of emulated time: far beyond any run, and far enough below
// 2^64 that no run can carry the clock round.
inline constexpr uint64_t kMostClockNs = uint64_t{1} << 62;

// Throws Failure (machine) naming the first field that no machine can run with.
void check_runnable(const pc98::MachineState& state);

}  // namespace frontend
