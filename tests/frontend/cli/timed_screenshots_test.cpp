// velca run --screenshot-at: what the monitor shows at moments of a run, named
// by a retrace count or an emulated time, and the shots a run cannot take.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/command.hpp"
#include "kit/files.hpp"
#include "media/picture_gate.hpp"
#include "pc98/raster.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments + " 2>&1"; }

uint64_t clock_of(const std::string& state) {
  const std::string dump = "\n" + run_command(bin("velca") + " dump --state " + state + " registers").out;
  const size_t at = dump.find("\nclock.now_ns=");
  return at == std::string::npos ? 0 : std::stoull(dump.substr(at + 14));
}

// A fresh machine in s and a pattern that erases one cell a step: with wait 1,
// every retrace of the run shows a screen of its own.
void fresh_machine_and_pattern() {
  std::string ascending;
  for (int i = 0; i < 256; ++i) ascending.push_back(static_cast<char>(i));
  testing_support::write_file("pat.wpt", ascending);
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
}

frontend::PixelBytes pixels(const char* png) { return frontend::decode_picture(png).rgb; }

// Seconds to the nanosecond, as WHEN takes them.
std::string seconds(uint64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%09llus", static_cast<unsigned long long>(ns / 1'000'000'000),
                static_cast<unsigned long long>(ns % 1'000'000'000));
  return text;
}

TEST(TimedScreenshots, ATimeTakesTheFirstRetraceAtOrAfterIt) {
  ScratchDirectory scratch("timed-shots");
  fresh_machine_and_pattern();
  // The run's retraces: the first begins at the first vertical sync after its start.
  const uint64_t start = clock_of("s");
  const uint64_t third = pc98::next_vsync_start(start) + 2 * pc98::kFrameNs - start;
  const auto result = run_command(velca("run --headless --state s --screenshot-at 1=r1.png --screenshot-at 3=r3.png "
                                        "--screenshot-at 4=r4.png --screenshot-at 0s=start.png --screenshot-at " +
                                        seconds(third) + "=on.png --screenshot-at " + seconds(third + 1) +
                                        "=after.png wipeplay pat 1"));
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(result.out, "");
  EXPECT_NE(pixels("r3.png"), pixels("r4.png"));
  EXPECT_EQ(pixels("start.png"), pixels("r1.png"));
  EXPECT_EQ(pixels("on.png"), pixels("r3.png"));
  EXPECT_EQ(pixels("after.png"), pixels("r4.png"));
}

TEST(TimedScreenshots, AShotTheRunCannotTakeFailsItAfterTheMachineIsSavedAndTheOthersAreTaken) {
  struct Case {
    const char* shot;
    const char* said;  // the beginning of the one line on standard error
    const char* why;   // and how it ends
  };
  for (const Case& shot : {
           Case{"100000=late.png", "velca: late.png: not written: the run ended after 256 retraces (", "before retrace 100000\n"},
           Case{"9000s=late.png", "velca: late.png: not written: the run ended after 256 retraces (", "before 9000s\n"},
           Case{"2=missing/late.png", "velca: missing/late.png: cannot be written: ", "No such file or directory\n"},
       }) {
    SCOPED_TRACE(shot.shot);
    ScratchDirectory scratch("timed-shots-failed");
    fresh_machine_and_pattern();
    const uint64_t before = clock_of("s");
    const auto result = run_command(
        velca("run --headless --state s --screenshot-at " + std::string(shot.shot) + " --screenshot-at 3=taken.png wipeplay pat 1"));
    EXPECT_EQ(result.status, 125);
    EXPECT_EQ(result.out.rfind(shot.said, 0), 0u) << result.out;
    EXPECT_TRUE(result.out.size() > std::string(shot.why).size() &&
                result.out.compare(result.out.size() - std::string(shot.why).size(), std::string::npos, shot.why) == 0)
        << result.out;
    EXPECT_TRUE(std::filesystem::exists("taken.png"));
    EXPECT_FALSE(std::filesystem::exists("late.png") || std::filesystem::exists("missing"));
    EXPECT_GT(clock_of("s"), before);  // the machine as the run left it
  }
}

}  // namespace
