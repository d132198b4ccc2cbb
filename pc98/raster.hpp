// Raster timing of the 640 x 400 display: 24.83 kHz lines, 440 lines a frame,
// 56.42 Hz vertical refresh. Each frame is the visible picture and the blanking,
// ending with the vertical sync, during which the GDC status shows the retrace bit.
#pragma once
#include <cstdint>

namespace pc98 {

inline constexpr uint64_t kFrameNs = 17'724'211;      // 1 / 56.42 Hz
inline constexpr uint64_t kLineNs = kFrameNs / 440;   // about 40.28 us
inline constexpr uint64_t kVsyncNs = 8 * kLineNs;     // about 0.32 ms of vertical sync
inline constexpr uint64_t kVsyncStartNs = kFrameNs - kVsyncNs;  // phase of the sync in a frame

// Retrace k (k = 0, 1, ...) runs from k*kFrameNs + kVsyncStartNs for kVsyncNs.
constexpr bool in_vsync(uint64_t now_ns) { return now_ns % kFrameNs >= kVsyncStartNs; }

// Number of retraces that have begun at or before now.
constexpr uint64_t retraces_begun(uint64_t now_ns) {
  return now_ns < kVsyncStartNs ? 0 : (now_ns - kVsyncStartNs) / kFrameNs + 1;
}

// The start of the first retrace strictly after now.
constexpr uint64_t next_vsync_start(uint64_t now_ns) {
  return retraces_begun(now_ns) * kFrameNs + kVsyncStartNs;
}

// The next moment at which the retrace bit changes.
constexpr uint64_t next_vsync_edge(uint64_t now_ns) {
  if (in_vsync(now_ns)) return (now_ns / kFrameNs + 1) * kFrameNs;
  return next_vsync_start(now_ns);
}

}  // namespace pc98
