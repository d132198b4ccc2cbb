// A line on a terminal that tells how far a long run has got: the emulated
// time and the frames so far, shown once the run has taken a couple of
// seconds of wall time and cleared at its end. Without a terminal, nothing.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace frontend {

class RunProgress {
 public:
  // `terminal` is where the line goes, or null for no progress at all.
  explicit RunProgress(std::FILE* terminal);
  ~RunProgress() { finish(); }
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  // At each retrace, with the emulated clock; the line counts from the first.
  void frame(uint64_t now_ns);
  // Clears the line (if one was shown).
  void finish();

 private:
  std::FILE* terminal_;
  std::chrono::steady_clock::time_point next_update_;
  uint64_t frames_ = 0;
  uint64_t first_frame_ns_ = 0;
  bool shown_ = false;
};

}  // namespace frontend
