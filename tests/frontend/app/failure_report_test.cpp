// Every entry point reports a failure once: one "velca: <what>: <why>" line on
// standard error and the exit status of its kind, whatever the command met.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

TEST(FailureReport, EachCommandPrintsOneLineAndTheStatusOfItsKind) {
  ScratchDirectory scratch("failure-report");
  std::filesystem::create_directories("D");
  std::filesystem::create_directories("D.gif");
  std::filesystem::create_directories("D.png");
  std::filesystem::create_directories("xdg/velca/machine.state");  // the default machine is a directory
  ASSERT_EQ(run_command(bin("velca") + " screenshot --state fresh.state p.png").status, 0);
  const std::string default_state = (scratch.path() / "xdg/velca/machine.state").string();
  const std::string dir_state = "cannot read the machine state: Is a directory\n";
  const struct {
    const char* program;
    std::string arguments;
    int status;
    std::string report;
    const char* standard_output = "/dev/null";
  } cases[] = {
      {"velca", "dump --state D text", 125, "velca: D: " + dir_state},
      {"velca", "run --state D wipeplay", 125, "velca: D: " + dir_state},
      {"velca", "screenshot --state D x.png", 125, "velca: D: " + dir_state},
      {"velca", "picture --state D p.png", 125, "velca: D: " + dir_state},
      {"velca", "reset --state D", 125, "velca: D: cannot save the machine state: Is a directory\n"},
      {"wipeplay", "pat 0", 125, "velca: " + default_state + ": " + dir_state},
      {"wipemake", "pat", 125, "velca: " + default_state + ": " + dir_state},
      // Files that keep a run from going on are the run's failure, 125.
      {"velca", "run --state s --mouse-script D wipemake", 125,
       "velca: D: cannot read the mouse script: Is a directory\n"},
      {"velca", "run --state s --trace D wipeplay", 125, "velca: D: cannot write the trace: Is a directory\n"},
      {"velca", "run --state s --record D.gif wipeplay pat", 125,
       "velca: D.gif: cannot write the recording: Is a directory\n"},
      // Outside a run the same kind of file is bad input, 1.
      {"velca", "screenshot --state fresh.state D.png", 1, "velca: D.png: cannot be written: Is a directory\n"},
      {"velca", "picture --state s D", 1, "velca: D: cannot read the picture: Is a directory\n"},
      {"velca", "pattern import D pat", 1, "velca: D: cannot read the picture: Is a directory\n"},
      // The command line's own errors are usage errors, 2.
      {"velca", "dump --state s", 2, "velca: WHAT is required\n"},
      {"velca", "run --state s", 2, "velca: PROGRAM is required\n"},
      // Output that cannot be written is bad input once the command has done its work, and the
      // first report stands when it had failed already.
      {"velca", "dump --state fresh.state text", 1, "velca: standard output: No space left on device\n", "/dev/full"},
      {"velca", "run --state out.state wipeplay", 1, "velca: standard output: No space left on device\n", "/dev/full"},
      {"velca", "dump --state D text", 125, "velca: D: " + dir_state, "/dev/full"},
  };
  for (const auto& c : cases) {
    // Standard error alone reaches the pipe.
    const auto result = run_command("XDG_STATE_HOME=" + scratch.path().string() + "/xdg " + bin(c.program) + " " +
                                    c.arguments + " 2>&1 >" + c.standard_output);
    EXPECT_EQ(result.status, c.status) << c.program << " " << c.arguments;
    EXPECT_EQ(result.out, c.report) << c.program << " " << c.arguments;
  }
  // No failure left a state behind where none was.
  EXPECT_FALSE(std::filesystem::exists("s"));
}

TEST(FailureReport, AnExceptionFromTheLibrariesBelowIsReportedToo) {
  ScratchDirectory scratch("failure-below");
  // In a working folder that is gone, the filesystem library throws its own error.
  const auto result = run_command("mkdir gone && cd gone && rmdir ../gone && " + bin("velca") + " demo 2>&1 >/dev/null");
  EXPECT_EQ(result.status, 125);
  EXPECT_EQ(result.out, "velca: velca-demo.gif: No such file or directory\n");
}

}  // namespace
