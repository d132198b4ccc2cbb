// Real-time pacing: holds the emulated clock to the wall clock by sleeping
// whenever the machine runs ahead. A machine that falls behind (a slow host)
// simply runs on; it never spins to catch up.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

namespace frontend {

class RealTimePacer {
 public:
  void pace(uint64_t emulated_ns);
  // After the machine stood still on purpose (a keyboard line, a window
  // opening): the next pace holds the clock from there instead of racing to
  // make up the time.
  void restart() { wall_start_.reset(); }

 private:
  std::optional<std::chrono::steady_clock::time_point> wall_start_;
  uint64_t emulated_start_ns_ = 0;
};

}  // namespace frontend
