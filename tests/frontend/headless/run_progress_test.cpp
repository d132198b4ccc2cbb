// The progress line of a long run: the fraction and the time left when the
// run's length is known, the emulated time and frames when it is not.
#include <gtest/gtest.h>

#include "headless/run_progress.hpp"

namespace {

TEST(RunProgress, TheLineGivesTheFractionAndTheTimeLeftFromThePaceSoFar) {
  struct Case {
    uint64_t done, expected;
    double wall, emulated;
    const char* line;
  };
  for (const Case& c : {
           Case{128, 0, 3, 2.27, "running: 2.3 s emulated, 128 frames"},
           Case{128, 256, 10, 0, "running: 50 %, 10 s left (128 of 256 frames)"},
           Case{1, 100, 10, 0, "running: 1 %, 16 min 30 s left (1 of 100 frames)"},
           Case{0, 256, 3, 0, "running: 0 %, time left not known yet (0 of 256 frames)"},
           // A forecast that falls short never says done before the end.
           Case{300, 256, 10, 0, "running: 99 %, 1 s left (255 of 256 frames)"},
       }) {
    EXPECT_EQ(frontend::progress_line("running", "frames", c.done, c.expected, c.wall, c.emulated), c.line);
  }
}

}  // namespace
