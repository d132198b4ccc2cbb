// A line on a terminal that tells how far a long run has got, shown once the
// run has taken a couple of seconds of wall time and cleared at its end.
// When the run's length in retraces is known ahead (wipeplay's 256 steps and
// their waits), the line gives the fraction done and the time left, from the
// pace so far; otherwise the emulated time and the frames. Without a
// terminal, nothing.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace frontend {

class RunProgress {
 public:
  // `terminal` is where the line goes, or null for no progress at all;
  // `expected_frames` the run's length in retraces, 0 when not known.
  explicit RunProgress(std::FILE* terminal, uint64_t expected_frames = 0);
  ~RunProgress() { finish(); }
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // At each retrace, with the emulated clock; the line counts from the first.
  void frame(uint64_t now_ns);
  // Clears the line (if one was shown).
  void finish();

 private:
  std::FILE* terminal_;
  uint64_t expected_frames_;
  std::chrono::steady_clock::time_point started_, next_update_;
  uint64_t frames_ = 0;
  uint64_t first_frame_ns_ = 0;
  bool shown_ = false;
};

// The progress line's text, "LABEL: 45 %, 12 s left (115 of 256 UNIT)", the
// time left from the pace so far; the fraction never reaches 100 % before the
// end, as the length may be a forecast. Without a known length (0), the
// emulated seconds and the frames so far.
std::string progress_line(const char* label, const char* unit, uint64_t done, uint64_t expected, double wall_seconds,
                          double emulated_seconds = 0);

}  // namespace frontend
