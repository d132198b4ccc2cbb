// Runs that end badly or meet each other: a run killed halfway, and a second
// run on a machine that is in use.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "fault_helpers.hpp"

namespace {

using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;
using Files = std::vector<std::string>;

long long frame_count(const std::string& state) {
  const std::string dump = run_command(velca("dump --state " + state + " registers")).out;
  const size_t at = dump.find("\nframe=");
  return at == std::string::npos ? -1 : std::stoll(dump.substr(at + 7));
}

bool page_erased(const std::string& state) {
  const std::string planes = run_command(velca("dump --state " + state + " planes")).out;
  return planes.size() == 4 * 32000 && planes.find_first_not_of('\0') == std::string::npos;
}

TEST(InterruptedRun, AKilledRunLeavesTheStateFromBeforeAndTheMachineFree) {
  ScratchDirectory scratch("killed");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  const std::string before = read_file("s");
  {
    // Nine retraces a step in real time: some forty seconds, killed after a moment.
    BackgroundRun run({"run", "--state", "s", "--real-time", "wipeplay", "pat", "9"});
    ASSERT_TRUE(wait_until_locked("s"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(run.running());
    run.kill();
    const int status = run.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
  EXPECT_EQ(read_file("s"), before);
  EXPECT_EQ(files_in("."), (Files{"pat.wpt", "s", "s.lock"}));
  // The lock went with the process: the next run has the machine and erases.
  EXPECT_EQ(run_command(velca("run --state s wipeplay pat 0")).status, 0);
  EXPECT_TRUE(page_erased("s"));
}

TEST(InterruptedRun, ASecondRunOnTheSameMachineIsRefusedAndTheFirstCompletes) {
  ScratchDirectory scratch("two-runs");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  const long long frames_before = frame_count("s");

  // One retrace a step in real time: about four and a half seconds.
  BackgroundRun first({"run", "--state", "s", "--real-time", "wipeplay", "pat", "1"});
  ASSERT_TRUE(wait_until_locked("s"));
  const auto second = run_command(velca("run --state s wipeplay pat 0 2>&1"));
  EXPECT_TRUE(first.running());  // the two met
  EXPECT_EQ(second.status, 125);
  EXPECT_EQ(second.out, "velca: s: busy: another program is running on this machine\n");

  const int status = first.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(page_erased("s"));
  const long long frames = frame_count("s") - frames_before;
  EXPECT_GE(frames, 256);
  EXPECT_LE(frames, 257);
}

}  // namespace
