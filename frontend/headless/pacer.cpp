#include "headless/pacer.hpp"

#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace frontend {

void RealTimePacer::pace(uint64_t emulated_ns) {
  const auto now = std::chrono::steady_clock::now();
  if (!wall_start_) {
    wall_start_ = now;
    emulated_start_ns_ = emulated_ns;
    return;
  }
  const auto due = *wall_start_ + std::chrono::nanoseconds(emulated_ns - emulated_start_ns_);
  if (due <= now) return;
#ifdef __EMSCRIPTEN__
  // In a page the sleep hands the browser its turn (Asyncify) instead of blocking it.
  emscripten_sleep(static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
#else
  std::this_thread::sleep_until(due);
#endif
}

}  // namespace frontend
