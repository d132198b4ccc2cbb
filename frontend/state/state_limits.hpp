// What a loaded machine state must hold so that a machine can run on it:
// fields the file format alone would let take any value.
#pragma once
#include <cstdint>

#include "pc98/machine_state.hpp"

namespace frontend {

// About 146 years of emulated time: far beyond any run, and far enough below
// 2^64 that no run can carry the clock round. A state whose clock stands at
// or past it is refused, when it is loaded and when it is to be saved.
inline constexpr uint64_t kMostClockNs = uint64_t{1} << 62;

// A run stops at its first frame past this, or does not start past it:
// between two frames the clock moves a frame or two (some 35 ms), so the
// state a run saves always stands below kMostClockNs and loads again.
inline constexpr uint64_t kLastRunClockNs = kMostClockNs - 1'000'000'000;

// What a run says when the clock has come to kLastRunClockNs.
inline constexpr const char* kClockAtItsLimit =
    "the machine's clock has come to its limit (146 years of emulated time); 'velca reset' starts it again";

// Throws Failure (machine) naming the first field that no machine can run with.
void check_runnable(const pc98::MachineState& state);

}  // namespace frontend
