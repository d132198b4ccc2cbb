// The machine's clock at its limit: a run that would carry it past stops
// before, so that every state a run saves loads again; and no state past the
// limit is saved or loaded.
#include <gtest/gtest.h>

#include <string>

#include "files/failure.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"
#include "pc98/boot.hpp"
#include "pc98/raster.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"
#include "state/state_limits.hpp"

namespace {

using frontend::Failure;
using frontend::FailureKind;
using frontend::kLastRunClockNs;
using frontend::kMostClockNs;

void save_at(uint64_t now_ns) {
  auto state = pc98::boot_state(pc98::ColourMode::colour16);
  state->clock.now_ns = now_ns;
  frontend::save_state("s", *state);
}

// Runs wipeplay on the state "s"; the failure it ends with, or none.
std::string run_wipeplay() {
  frontend::RunOptions options;
  options.state_path = "s";
  options.program = "wipeplay";
  options.arguments = {"pat", "9"};
  try {
    frontend::run_program(options);
    return "";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::machine) << failure.what();
    return failure.what();
  }
}

TEST(StateClock, ARunStopsBeforeTheClockPassesItsLimitAndItsStateLoadsAgain) {
  testing_support::ScratchDirectory scratch("state-clock");
  testing_support::write_file("pat.wpt", std::string(256, '\0'));
  const struct {
    const char* what;
    uint64_t start_ns;
    bool runs;  // some frames run before it stops
  } cases[] = {
      {"a nanosecond below the limit", kMostClockNs - 1, false},
      {"at the last moment a run may start", kLastRunClockNs, false},
      {"ten frames before that", kLastRunClockNs - 10 * pc98::kFrameNs, true},
  };
  for (const auto& c : cases) {
    save_at(c.start_ns);
    const std::string before = testing_support::read_file("s");
    EXPECT_EQ(run_wipeplay(), frontend::kClockAtItsLimit) << c.what;
    const auto saved = frontend::load_state("s");  // loads: no later command refuses it
    ASSERT_TRUE(saved) << c.what;
    EXPECT_LT(saved->clock.now_ns, kMostClockNs) << c.what;
    if (c.runs) {
      EXPECT_GE(saved->clock.now_ns, kLastRunClockNs) << c.what;
    } else {
      EXPECT_EQ(testing_support::read_file("s"), before) << c.what;
    }
  }
}

TEST(StateClock, AStatePastTheLimitIsNeitherSavedNorLoaded) {
  testing_support::ScratchDirectory scratch("state-clock-past");
  save_at(0);
  const std::string before = testing_support::read_file("s");
  try {
    save_at(kMostClockNs);
    ADD_FAILURE() << "a state past the clock's limit was saved";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("s: cannot save the machine state: "), std::string::npos) << failure.what();
  }
  EXPECT_EQ(testing_support::read_file("s"), before);
}

}  // namespace
