#include "headless/run_progress.hpp"

namespace frontend {
namespace {

constexpr auto kQuietStart = std::chrono::seconds(2);
constexpr auto kUpdateEvery = std::chrono::milliseconds(250);
constexpr uint64_t kFramesBetweenClockLooks = 16;  // the wall clock is read now and then, not each frame

}  // namespace

RunProgress::RunProgress(std::FILE* terminal)
    : terminal_(terminal), next_update_(std::chrono::steady_clock::now() + kQuietStart) {}

void RunProgress::frame(uint64_t now_ns) {
  if (frames_++ == 0) first_frame_ns_ = now_ns;
  if (!terminal_ || frames_ % kFramesBetweenClockLooks != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_update_) return;
  next_update_ = now + kUpdateEvery;
  std::fprintf(terminal_, "\rrunning: %.1f s emulated, %llu frames\033[K", double(now_ns - first_frame_ns_) / 1e9,
               static_cast<unsigned long long>(frames_));
  std::fflush(terminal_);
  shown_ = true;
}

void RunProgress::finish() {
  if (!shown_) return;
  std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
  shown_ = false;
}

}  // namespace frontend
