// Runs ended by SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE at some point of
// their work: every temporary file and folder of the run is gone, an old file
// is as it was or wholly replaced, and the process ends by that signal; a
// batch's workers end with it. A signal ignored when velca started stays
// ignored, a write to a closed pipe is a reported failure, and a file grown
// past the size limit is a reported failure, not a death by SIGXFSZ.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <regex>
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

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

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
    for (int round = 0; round < 2; ++round, delay_ms += 40) {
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
    delay_ms += 100;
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
    delay_ms += 120;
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

TEST(Interruption, ASignalIgnoredWhenVelcaStartedStaysIgnored) {
  ScratchDirectory scratch("nohup");
  write_file("pat.wpt", ascending_pattern());
  const size_t whole = std::string("P5\n8000 2500\n65535\n").size() + 8000u * 2500 * 2;
  {
    BackgroundRun run({"pattern", "export", "pat", "rule.pgm", "--size", "8000x2500"}, {SIGHUP});
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    run.signal(SIGHUP);
    const int status = run.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read_file("rule.pgm").size(), whole);
  }
  // The others are taken as ever.
  BackgroundRun run({"pattern", "export", "pat", "rule.pgm", "--size", "8000x2500"}, {SIGHUP});
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  run.signal(SIGTERM);
  const int status = run.wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(files_in("."), (Files{"pat.wpt", "rule.pgm"}));
}

// velca with its standard output a pipe whose reader is gone already.
struct PipeOutcome {
  int status;
  std::string error;
};
PipeOutcome into_closed_pipe(const std::vector<std::string>& arguments) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(126);
    ::close(ends[0]);
    ::dup2(ends[1], STDOUT_FILENO);
    const int error = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(error, STDERR_FILENO);
    std::vector<std::string> words = {testing_support::bin("velca")};
    words.insert(words.end(), arguments.begin(), arguments.end());
    testing_support::Argv argv(std::move(words));
    ::execv(argv.argv()[0], argv.argv());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_file("err.txt")};
}

TEST(Interruption, AWriteToAPipeNobodyReadsIsAReportedFailureThatLeavesNoTemporary) {
  ScratchDirectory scratch("closed-pipe");
  write_file("pat.wpt", ascending_pattern());
  const struct {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {{"run", "--state", "s", "--record", "y.gif", "wipeplay", "nosuch", "1"}, "velca: standard output: Broken pipe\n"},
      {{"screenshot", "--state", "s", "-"}, "velca: -: cannot be written: Broken pipe\n"},
      {{"pattern", "list"}, "velca: standard output: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    const PipeOutcome outcome = into_closed_pipe(c.arguments);
    EXPECT_EQ(outcome.status, 1) << c.arguments[0];
    EXPECT_EQ(outcome.error, c.says) << c.arguments[0];
  }
  EXPECT_EQ(read_file("y.gif").back(), ';');
  EXPECT_EQ(files_in("."), (Files{"err.txt", "pat.wpt", "s", "s.lock", "y.gif"}));
}

TEST(Interruption, TheWaitForTheReaderOfTheUsersOwnFifoEndsWithCtrlC) {
  ScratchDirectory scratch("fifo-wait");
  ASSERT_EQ(::mkfifo("out.png", 0644), 0);
  BackgroundRun run({"screenshot", "--state", "s", "out.png"});
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(run.running());  // waiting for a reader, as any tool's open of a FIFO does
  run.signal_group(SIGINT);
  const int status = run.wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(files_in("."), Files{"out.png"});
  EXPECT_TRUE(fs::is_fifo("out.png"));
}

// A batch of previews, each in a worker of its own, and what it leaves.
class PreviewBatch {
 public:
  PreviewBatch() {
    fs::create_directory("tmp");
    ::setenv("TMPDIR", "tmp", 1);
    for (int i = 1; i <= kPatterns; ++i) write_file("p" + std::to_string(i) + ".wpt", ascending_pattern());
  }
  ~PreviewBatch() { ::unsetenv("TMPDIR"); }
  static std::vector<std::string> arguments() {
    std::vector<std::string> words = {"pattern", "preview", "--out-dir", "out"};
    for (int i = 1; i <= kPatterns; ++i) words.push_back("p" + std::to_string(i));
    return words;
  }
  // The workers of a running batch, once there are some.
  static std::vector<pid_t> workers(BackgroundRun& run) {
    for (int i = 0; i < 500; ++i) {
      std::vector<pid_t> group = live_processes_in_group(run.pid());
      group.erase(std::remove(group.begin(), group.end(), run.pid()), group.end());
      if (!group.empty()) return group;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  // Only whole GIFs in out/, and no temporary anywhere.
  static void expect_clean(const std::string& what) {
    if (fs::exists("out"))
      for (const std::string& name : files_in("out")) {
        EXPECT_NE(name[0], '.') << what << ": " << name;
        EXPECT_EQ(read_file("out/" + name).back(), ';') << what << ": " << name;
      }
    EXPECT_EQ(files_in("tmp"), Files{}) << what;
  }

 private:
  static constexpr int kPatterns = 24;
};

TEST(Interruption, AnInterruptedBatchEndsEveryWorkerAndLeavesNoTemporary) {
  ScratchDirectory scratch("batch");
  const PreviewBatch batch;
  const struct {
    int signal;
    bool whole_group;  // Ctrl-C at a terminal reaches every process of the job
  } cases[] = {{SIGINT, true}, {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGQUIT, true}, {SIGKILL, false}};
  for (const auto& c : cases) {
    const std::string what = std::string(strsignal(c.signal)) + (c.whole_group ? " to the group" : " to the batch");
    BackgroundRun run(PreviewBatch::arguments());
    ASSERT_FALSE(PreviewBatch::workers(run).empty()) << what;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (c.whole_group) run.signal_group(c.signal);
    else run.signal(c.signal);
    const int status = run.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << what << ": " << status;
    EXPECT_TRUE(group_ends_within(run.pid(), std::chrono::seconds(1))) << what;
    PreviewBatch::expect_clean(what);
    fs::remove_all("out");
  }
}

TEST(Interruption, AWorkerEndedByASignalIsNamedByTheBatch) {
  ScratchDirectory scratch("batch-worker");
  const PreviewBatch batch;
  // SIGTERM: the worker ends cleanly; SIGKILL (say, the kernel short of
  // memory): its temporary cannot be removed, and the batch says where.
  for (const int signal : {SIGTERM, SIGKILL}) {
    const std::string what = strsignal(signal);
    BackgroundRun run(PreviewBatch::arguments(), {}, "errors");
    const std::vector<pid_t> workers = PreviewBatch::workers(run);
    ASSERT_FALSE(workers.empty()) << what;
    ::kill(workers.front(), signal);
    const int status = run.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << what << ": " << status;
    EXPECT_TRUE(group_ends_within(run.pid(), std::chrono::seconds(1))) << what;
    const std::string said = read_file("errors");
    const std::regex line("velca: out/(p\\d+)\\.gif: not written: its preview was ended by signal " +
                          std::to_string(signal) + " \\(" + what + "\\)" +
                          (signal == SIGKILL ? "; its temporary \\.\\1\\.gif\\.XXXXXX may be left beside it\n" : "\n"));
    std::smatch named;
    EXPECT_TRUE(std::regex_search(said, named, line)) << what << ": " << said;
    if (signal == SIGTERM) {
      PreviewBatch::expect_clean(what);
    } else if (named.size() > 1) {
      EXPECT_FALSE(fs::exists("out/" + named[1].str() + ".gif")) << what;
    }
    fs::remove_all("out");
  }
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
