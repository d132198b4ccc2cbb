#include "headless/pacer.hpp"

#include <thread>

namespace frontend {

void RealTimePacer::pace(uint64_t emulated_ns) {
  const auto now = std::chrono::steady_clock::now();
  if (!wall_start_) {
    wall_start_ = now;
    emulated_start_ns_ = emulated_ns;
    return;
  }
  const auto due = *wall_start_ + std::chrono::nanoseconds(emulated_ns - emulated_start_ns_);
  if (due > now) std::this_thread::sleep_until(due);
}

}  // namespace frontend
