#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "eraser/wipeplay.hpp"
#include "pc98/raster.hpp"
#include "kit/argv.hpp"
#include "kit/disk_host.hpp"
#include "kit/recording_host.hpp"

namespace {

using eraser::is_256_colour_mode;
using eraser::wait_count_from_arguments;
using eraser::wait_vsync;
using eraser::wipeplay_main;

using RecordingMachine = testing_support::DiskRecordingMachine;

int run_wipeplay(std::vector<std::string> words) {
  testing_support::Argv argv(std::move(words));
  return wipeplay_main(argv.argc(), argv.argv());
}

TEST(WipeplayArguments, WaitCountComesFromTheFirstByteOfTheSecondArgument) {
  const struct {
    std::vector<std::string> words;
    int wait;
  } cases[] = {
      {{"wipeplay", "pat"}, 0},           {{"wipeplay", "pat", "3"}, 3},  {{"wipeplay", "pat", "12"}, 1},
      {{"wipeplay", "pat", "A"}, 17},     {{"wipeplay", "pat", "/"}, -1}, {{"wipeplay", "pat", "-"}, -3},
      {{"wipeplay", "pat", "5", "x"}, 0}, {{"wipeplay", "pat", "\xB1"}, -0x4F - 48},
  };
  for (const auto& c : cases) {
    testing_support::Argv argv(c.words);
    EXPECT_EQ(wait_count_from_arguments(argv.argc(), argv.argv()), c.wait) << c.words.back();
  }
}

TEST(WaitVsync, ReturnsAtTheStartOfTheNextRetraceFromInsideOrOutside) {
  RecordingMachine m;
  wait_vsync();  // outside a retrace: the next one
  EXPECT_EQ(m.machine.retraces(), 1u);
  EXPECT_TRUE(pc98::in_vsync(m.machine.now_ns()));
  wait_vsync();  // inside one: that one ends, the next begins
  EXPECT_EQ(m.machine.retraces(), 2u);
  EXPECT_TRUE(pc98::in_vsync(m.machine.now_ns()));
  EXPECT_EQ(m.host.frames, 2);
}

TEST(Is256ColourMode, ReadsBit0AfterSelectingTheFlag) {
  RecordingMachine planar(pc98::ColourMode::colour16, true);
  EXPECT_EQ(is_256_colour_mode(), 0);
  EXPECT_EQ(planar.host.trace_lines, (std::vector<std::string>{"out 09A0 0A", "in 09A0 00"}));
  RecordingMachine packed(pc98::ColourMode::colour256, true);
  EXPECT_EQ(is_256_colour_mode(), 1);
  EXPECT_EQ(packed.host.trace_lines.back(), "in 09A0 01");
}

class WipeplayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() / ("velca-wipeplay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }
  static void write_pattern(const std::vector<unsigned char>& bytes) {
    std::ofstream("pat.wpt", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::filesystem::path directory_, previous_;
};

std::vector<unsigned char> ascending() {
  std::vector<unsigned char> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(i);
  return bytes;
}

TEST_F(WipeplayRun, SixteenColourRunClearsThePageWaitsNPerStepAndTouchesNothingElse) {
  write_pattern(ascending());
  RecordingMachine m;
  const pc98::MachineState before = m.state();
  EXPECT_EQ(run_wipeplay({"wipeplay", "pat", "3"}), 0);
  const pc98::MachineState& after = m.state();
  for (const auto& plane : after.graphics.planes[0])
    for (int offset = 0; offset < pc98::kPlaneBytesShown; ++offset) ASSERT_EQ(plane[offset], 0);
  EXPECT_EQ(m.machine.retraces(), 256u * 3);
  EXPECT_EQ(after.graphics.planes[1], before.graphics.planes[1]);
  EXPECT_EQ(after.graphics.palette16, before.graphics.palette16);
  EXPECT_EQ(after.text.codes, before.text.codes);
  EXPECT_EQ(after.text.attributes, before.text.attributes);
  EXPECT_EQ(after.graphics.display_page, before.graphics.display_page);
  EXPECT_EQ(after.graphics.draw_page, before.graphics.draw_page);
  EXPECT_TRUE(m.host.console.empty());
}

TEST_F(WipeplayRun, PackedRunWaitsNPlusOnePerStepAndLeavesBank7) {
  write_pattern(ascending());
  RecordingMachine m(pc98::ColourMode::colour256);
  const auto palette = m.state().graphics.palette256;
  EXPECT_EQ(run_wipeplay({"wipeplay", "pat", "0"}), 0);
  for (int i = 0; i < pc98::kPackedBytesShown; ++i) ASSERT_EQ(m.state().graphics.packed[i], 0);
  EXPECT_EQ(m.machine.retraces(), 256u);
  EXPECT_EQ(m.state().graphics.bank_a8, 7);
  EXPECT_EQ(m.state().graphics.palette256, palette);
  EXPECT_TRUE(m.host.console.empty());
}

// Each wait_vsync ends on the one status read that sees the retrace bit
// come on after seeing it off.
int waits_in(const std::vector<std::string>& trace) {
  int waits = 0;
  std::string previous;
  for (const std::string& line : trace) {
    if (line.rfind("in 00A0 ", 0) != 0) continue;
    if (line == "in 00A0 20" && previous == "in 00A0 00") ++waits;
    previous = line;
  }
  return waits;
}

TEST_F(WipeplayRun, WaitsFollowEveryStepWithOneMoreInThePackedMode) {
  write_pattern(ascending());
  const struct {
    pc98::ColourMode mode;
    const char* digit;
    int waits;
  } cases[] = {
      {pc98::ColourMode::colour16, "3", 768},  {pc98::ColourMode::colour256, "3", 1024},
      {pc98::ColourMode::colour16, "0", 0},    {pc98::ColourMode::colour256, "0", 256},
      {pc98::ColourMode::colour16, "/", 0},    {pc98::ColourMode::colour256, "/", 0},
      {pc98::ColourMode::colour256, "-", 0},
  };
  for (const auto& c : cases) {
    RecordingMachine m(c.mode, true);
    run_wipeplay({"wipeplay", "pat", c.digit});
    EXPECT_EQ(waits_in(m.host.trace_lines), c.waits) << "digit " << c.digit;
  }
}

TEST_F(WipeplayRun, AllCellsOnStepZeroClearAtOnceAndTheWaitsStillRun) {
  write_pattern(std::vector<unsigned char>(256, 0));
  RecordingMachine m(pc98::ColourMode::colour16, true);
  run_wipeplay({"wipeplay", "pat", "1"});
  EXPECT_EQ(waits_in(m.host.trace_lines), 256);
  for (const auto& plane : m.state().graphics.planes[0])
    for (int offset = 0; offset < pc98::kPlaneBytesShown; ++offset) ASSERT_EQ(plane[offset], 0);
}

TEST_F(WipeplayRun, EmptyPatternFileErasesEverythingInTheLastStep) {
  write_pattern({});
  // Keeps page 0 as it stood at the 255th retrace, before the last step.
  struct Watcher : testing_support::OnDisk<testing_support::RecordingHost> {
    void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override {
      testing_support::RecordingHost::frame(state, changed);
      if (frames == 255) page_before_last_step = state.graphics.planes[0];
    }
    pc98::PlanePage page_before_last_step{};
  };
  testing_support::BoundMachine<Watcher> m;
  const pc98::PlanePage boot_page = m.state().graphics.planes[0];
  run_wipeplay({"wipeplay", "pat", "1"});
  EXPECT_EQ(m.host.page_before_last_step, boot_page);
  for (const auto& plane : m.state().graphics.planes[0])
    for (int offset = 0; offset < pc98::kPlaneBytesShown; ++offset) ASSERT_EQ(plane[offset], 0);
}

}  // namespace
