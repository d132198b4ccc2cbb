#include "headless/run_progress.hpp"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

constexpr auto kQuietStart = std::chrono::seconds(2);
constexpr auto kUpdateEvery = std::chrono::milliseconds(250);
constexpr uint64_t kFramesBetweenClockLooks = 16;  // the wall clock is read now and then, not each frame

// "12 s", "3 min 05 s": the time left, rounded up to whole seconds.
std::string duration_text(double seconds) {
  const long whole = std::max(0L, static_cast<long>(std::ceil(seconds)));
  char text[32];
  if (whole < 60)
    std::snprintf(text, sizeof text, "%ld s", whole);
  else
    std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
  return text;
}

}  // namespace

std::string progress_line(const char* label, const char* unit, uint64_t done, uint64_t expected, double wall_seconds,
                          double emulated_seconds) {
  char text[200];
  if (expected == 0) {
    std::snprintf(text, sizeof text, "%s: %.1f s emulated, %llu %s", label, emulated_seconds,
                  static_cast<unsigned long long>(done), unit);
    return text;
  }
  done = std::min(done, expected - 1);
  const int percent = static_cast<int>(done * 100 / expected);
  const std::string left =
      done == 0 ? std::string("time left not known yet")
                : duration_text(wall_seconds * double(expected - done) / double(done)) + " left";
  std::snprintf(text, sizeof text, "%s: %d %%, %s (%llu of %llu %s)", label, percent, left.c_str(),
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(expected), unit);
  return text;
}

RunProgress::RunProgress(std::FILE* terminal, uint64_t expected_frames)
    : terminal_(terminal),
      expected_frames_(expected_frames),
      started_(std::chrono::steady_clock::now()),
      next_update_(started_ + kQuietStart) {}

void RunProgress::frame(uint64_t now_ns) {
  if (frames_++ == 0) first_frame_ns_ = now_ns;
  if (!terminal_ || frames_ % kFramesBetweenClockLooks != 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_update_) return;
  next_update_ = now + kUpdateEvery;
  const double wall = std::chrono::duration<double>(now - started_).count();
  const std::string line =
      progress_line("running", "frames", frames_, expected_frames_, wall, double(now_ns - first_frame_ns_) / 1e9);
  std::fprintf(terminal_, "\r%s\033[K", line.c_str());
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
