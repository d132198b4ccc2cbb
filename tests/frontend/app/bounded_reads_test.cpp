// Inputs that never end or that ask for too much: each is refused or cut at
// the bound and the run goes on or ends with its message, in a moment and in
// little memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fault_helpers.hpp"
#include "pc98/boot.hpp"
#include "state/state_codec.hpp"

namespace {

namespace fs = std::filesystem;
using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;

// No case here may take long; a hang ends at the limit and fails the test.
std::string within_a_minute(const std::string& command) { return "timeout 60 " + command; }

void write_state(const std::string& path, const pc98::MachineState& state) {
  const std::vector<uint8_t> bytes = frontend::encode_state(state);
  write_file(path, std::string(bytes.begin(), bytes.end()));
}

TEST(BoundedReads, AStateThatIsNoFileOrCannotRunIsRefusedAndKept) {
  ScratchDirectory scratch("bounded-state");
  write_file("pat.wpt", ascending_pattern());
  fs::create_symlink("/dev/zero", "zero.state");
  auto result = run_command(within_a_minute(velca("run --state zero.state wipeplay pat 0 2>&1")));
  EXPECT_EQ(result.status, 125);
  EXPECT_NE(result.out.find("velca: zero.state: cannot read the machine state: not a regular file"), std::string::npos)
      << result.out;
  EXPECT_TRUE(fs::is_symlink("zero.state"));

  std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
  state->clock.now_ns = UINT64_MAX - 300'000'000;  // 0.3 s before the clock runs round
  write_state("late.state", *state);
  const std::string late = read_file("late.state");
  result = run_command(within_a_minute(velca("run --state late.state wipeplay pat 0 2>&1")));
  EXPECT_EQ(result.status, 125);
  EXPECT_NE(result.out.find("velca: late.state: the machine state's clock stands past any run"), std::string::npos)
      << result.out;
  EXPECT_EQ(read_file("late.state"), late);

  state = pc98::boot_state(pc98::ColourMode::colour16);
  state->mouse.min_x = 600, state->mouse.max_x = 10;
  write_state("mouse.state", *state);
  result = run_command(within_a_minute(velca("dump --state mouse.state registers 2>&1")));
  EXPECT_EQ(result.status, 125);
  EXPECT_NE(result.out.find("velca: mouse.state: the machine state gives the mouse a range"), std::string::npos)
      << result.out;
}

TEST(BoundedReads, StandardInputThatNeverEndsStopsTheRunAtItsBound) {
  ScratchDirectory scratch("bounded-input");
  write_file("session.txt", click_every_square());
  // A word of NUL bytes that never ends, and white space that never ends.
  for (const char* input : {"cat /dev/zero |", "tr '\\0' ' ' < /dev/zero |", "yes '' |"}) {
    const std::string command =
        std::string(input) + " " + within_a_minute(velca("run --state s --mouse-script session.txt --raw-bytes wipemake"));
    const auto result = run_command(command + " 2>&1 >/dev/null");
    EXPECT_EQ(result.status, 125) << input;
    EXPECT_NE(result.out.find("velca: standard input: the program has read 65536 bytes and reads on"), std::string::npos)
        << input << ": " << result.out;
    EXPECT_FALSE(fs::exists(".wpt")) << input;
  }
}

TEST(BoundedReads, AMouseScriptThatIsNoRegularFileIsAMachineFailure) {
  ScratchDirectory scratch("bounded-script");
  fs::create_directory("folder");
  for (const char* script : {"folder", "/dev/zero"}) {
    const auto result =
        run_command(within_a_minute(velca(std::string("run --state s --mouse-script ") + script + " wipemake x 2>&1")));
    EXPECT_EQ(result.status, 125) << script;
    EXPECT_NE(result.out.find(std::string("velca: ") + script + ": cannot read the mouse script"), std::string::npos)
        << result.out;
  }
}

TEST(BoundedReads, APictureThatIsNoRegularFileIsRefusedAtOnce) {
  ScratchDirectory scratch("bounded-picture");
  ASSERT_EQ(::mkfifo("fifo.png", 0644), 0);  // opened for reading, it would wait for a writer
  for (const char* picture : {"fifo.png", "/dev/zero"}) {
    const auto result = run_command(within_a_minute(velca(std::string("picture --state s ") + picture + " 2>&1")));
    EXPECT_EQ(result.status, 1) << picture;
    EXPECT_EQ(result.out, std::string("velca: ") + picture + ": cannot read the picture: not a regular file\n");
  }
}

TEST(BoundedReads, APgmValueAboveItsMaximumIsRefused) {
  ScratchDirectory scratch("bounded-pgm");
  std::string pgm = "P5\n16 16\n100\n" + std::string(256, '\x10');
  pgm[pgm.size() - 1] = '\x65';  // 101
  write_file("rule.pgm", pgm);
  const auto result = run_command(velca("pattern import rule.pgm p 2>&1"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "velca: rule.pgm: the PGM picture is damaged (sample 255 holds 101, above its maximum of 100)\n");
  EXPECT_FALSE(fs::exists("p.wpt"));
}

// A progressive JPEG whose first scan (the DC values, read the same way every
// time) is repeated: every repeat is another pass over the whole picture.
TEST(BoundedReads, AJpegOfEndlessScansIsRefused) {
  ScratchDirectory scratch("bounded-jpeg");
  const std::string jpeg = read_file(std::string(VELCA_SOURCE_DIR) + "/fuzz/corpus/picture/progressive_16x8.jpg");
  const size_t first_scan = jpeg.find("\xFF\xDA");
  ASSERT_NE(first_scan, std::string::npos);
  const size_t after = std::min(jpeg.find("\xFF\xDA", first_scan + 2), jpeg.find("\xFF\xC4", first_scan + 2));
  ASSERT_NE(after, std::string::npos);
  std::string bomb = jpeg.substr(0, after);
  for (int i = 0; i < 1000; ++i) bomb += jpeg.substr(first_scan, after - first_scan);
  write_file("bomb.jpg", bomb + jpeg.substr(after));
  write_file("plain.jpg", jpeg);
  EXPECT_EQ(run_command(velca("picture --state s plain.jpg")).status, 0);
  const auto result = run_command(within_a_minute(velca("picture --state s bomb.jpg 2>&1")));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.out.find("more scans than a picture needs"), std::string::npos) << result.out;
}

}  // namespace
