// Runs ended by SIGINT, SIGTERM or SIGHUP at some point of their work: every
// temporary file and folder of the run is gone, an old file is as it was or
// wholly replaced, and the process ends by that signal. A file grown past
// the size limit is a reported failure, not a death by SIGXFSZ.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fault_helpers.hpp"

namespace {

namespace fs = std::filesystem;
using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;
using Files = std::vector<std::string>;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Starts velca with `arguments`, signals it after `delay`, and returns how it ended.
int interrupted(const std::vector<std::string>& arguments, int signal, std::chrono::milliseconds delay) {
  BackgroundRun run(arguments);
  std::this_thread::sleep_for(delay);
  run.signal(signal);
  return run.wait();
}

TEST(Interruption, AnInterruptedExportLeavesTheOldImageOrTheNewOneAndNoTemporary) {
  ScratchDirectory scratch("interrupt-export");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command(velca("pattern export pat rule.pgm --size 16x16")).status, 0);
  const std::string old = read_file("rule.pgm");
  const size_t whole = std::string("P5\n8000 2500\n65535\n").size() + 8000u * 2500 * 2;
  int delay_ms = 0;
  for (const int signal : kSignals)
    for (int round = 0; round < 3; ++round, delay_ms += 40) {
      const int status =
          interrupted({"pattern", "export", "pat", "rule.pgm", "--size", "8000x2500"}, signal, std::chrono::milliseconds(delay_ms));
      if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), signal);
      }
      const std::string now = read_file("rule.pgm");
      EXPECT_TRUE(now == old || now.size() == whole) << "after " << delay_ms << " ms: " << now.size() << " bytes";
      EXPECT_EQ(files_in("."), (Files{"pat.wpt", "rule.pgm"})) << "after " << delay_ms << " ms";
    }
}

TEST(Interruption, AnInterruptedRecordedRunLeavesTheStateWholeAndNoTemporary) {
  ScratchDirectory scratch("interrupt-run");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  int delay_ms = 20;
  for (const int signal : kSignals) {
    const int status = interrupted({"run", "--state", "s", "--record", "out.gif", "--trace", "t", "wipeplay", "pat", "1"},
                                   signal, std::chrono::milliseconds(delay_ms));
    delay_ms += 150;
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal);
    }
    EXPECT_EQ(run_command(velca("dump --state s registers > /dev/null")).status, 0);
    const Files left = files_in(".");
    for (const std::string& name : left)
      EXPECT_TRUE(name == "pat.wpt" || name == "s" || name == "s.lock" || name == "out.gif" || name == "t") << name;
    if (fs::exists("out.gif")) {
      EXPECT_EQ(read_file("out.gif").back(), ';');  // a GIF that is whole ends so
    }
  }
}

TEST(Interruption, AnInterruptedDemoLeavesNoFolderBehind) {
  ScratchDirectory scratch("interrupt-demo");
  fs::create_directory("tmp");
  const std::string tmp = (scratch.path() / "tmp").string();
  ::setenv("TMPDIR", tmp.c_str(), 1);
  int delay_ms = 100;
  for (const int signal : kSignals) {
    const int status = interrupted({"demo"}, signal, std::chrono::milliseconds(delay_ms));
    delay_ms += 200;
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal);
    }
    EXPECT_EQ(files_in(tmp), Files{});
    if (fs::exists("velca-demo.gif")) {
      EXPECT_EQ(read_file("velca-demo.gif").back(), ';');
    }
  }
  ::unsetenv("TMPDIR");
}

TEST(Interruption, AFileOverTheSizeLimitIsAReportedFailure) {
  ScratchDirectory scratch("size-limit");
  write_file("pat.wpt", ascending_pattern());
  // Without SIGXFSZ ignored by the shell: velca ignores it itself.
  const auto result = run_command("(ulimit -f 1; exec " + velca("pattern export pat rule.pgm --size 640x400") + ") 2>&1");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "velca: rule.pgm: cannot be written: File too large\n");
  EXPECT_EQ(files_in("."), Files{"pat.wpt"});
}

}  // namespace
