// A full disk, made with a file-size limit of zero for the run (SIGXFSZ
// ignored, so that every write fails with EFBIG as on a full disk): nothing
// half-written replaces what was there, and the failure is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fault_helpers.hpp"

namespace {

using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;
using Files = std::vector<std::string>;

// The command run on a disk that takes no more bytes; its errors join its output.
std::string on_full_disk(const std::string& command) { return "(trap '' XFSZ; ulimit -f 0; exec " + command + ") 2>&1"; }

const std::string kStateNotSaved = "velca: s: cannot save the machine state: File too large\n";

TEST(DiskFull, AStateThatCannotBeSavedIsReportedAndTheOldStateSurvives) {
  ScratchDirectory scratch("full-state");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  const std::string before = read_file("s");

  const auto result = run_command(on_full_disk(velca("run --state s wipeplay pat 0")));
  EXPECT_EQ(result.status, 125);
  EXPECT_EQ(result.out, kStateNotSaved);
  EXPECT_EQ(read_file("s"), before);
  EXPECT_EQ(files_in("."), (Files{"pat.wpt", "s", "s.lock"}));
}

TEST(DiskFull, APatternThatCannotBeSavedSaysSoAndTheOldPatternSurvives) {
  ScratchDirectory scratch("full-pattern");
  write_file("session.txt", click_every_square());
  write_file("old.wpt", "precious");
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  const std::string state = read_file("s");

  const auto result = run_command(on_full_disk(velca("run --state s --mouse-script session.txt wipemake old")));
  // The editor says so and shuts down as usual; on that disk the machine
  // cannot be saved either, which velca reports after it.
  EXPECT_EQ(result.out, save_failed_output() + kStateNotSaved);
  EXPECT_EQ(result.status, 125);
  EXPECT_EQ(read_file("old.wpt"), "precious");
  EXPECT_EQ(read_file("s"), state);
  EXPECT_EQ(files_in("."), (Files{"old.wpt", "s", "s.lock", "session.txt"}));
}

}  // namespace
