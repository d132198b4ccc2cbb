// Where velca's own output goes wrong: a standard output that is full or
// closed, a trace that cannot be written or that names the machine's state,
// and names in messages that could play tricks on the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fault_helpers.hpp"

namespace {

using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;

TEST(OutputErrors, AFailedWriteToStandardOutputIsReported) {
  ScratchDirectory scratch("stdout");
  write_file("pat.wpt", ascending_pattern());
  const struct {
    const char* redirection;
    const char* reason;
  } outputs[] = {{"> /dev/full", "No space left on device"}, {">&-", "Bad file descriptor"}};
  for (const char* command : {"dump --state s text", "dump --state s planes", "dump --state s registers",
                              "pattern show pat", "run --state s wipeplay", "--help"})
    for (const auto& output : outputs) {
      const auto result = run_command(velca(std::string(command) + " 2>&1 " + output.redirection));
      EXPECT_NE(result.status, 0) << command << " " << output.redirection;
      EXPECT_EQ(result.out, std::string("velca: standard output: ") + output.reason + "\n")
          << command << " " << output.redirection;
    }
}

TEST(OutputErrors, ATraceThatCannotBeWrittenOrNamesTheStateIsAMachineFailure) {
  ScratchDirectory scratch("trace");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  const std::string state = read_file("s");
  auto result = run_command(velca("run --state s --trace s wipeplay pat 0 2>&1"));
  EXPECT_EQ(result.status, 125);
  EXPECT_EQ(result.out, "velca: s: is the machine's state; give the trace another name\n");
  result = run_command(velca("run --state s --trace ./s wipeplay pat 0 2>&1"));
  EXPECT_EQ(result.status, 125);
  EXPECT_EQ(read_file("s"), state);

  result = run_command(velca("run --state s --trace /dev/full wipeplay pat 0 2>&1"));
  EXPECT_EQ(result.status, 125);
  EXPECT_EQ(result.out, "velca: /dev/full: cannot write the trace: No space left on device\n");
  EXPECT_EQ(files_in("."), (std::vector<std::string>{"pat.wpt", "s", "s.lock"}));
}

// A recording or a screenshot named as the state, or through a link to it,
// would replace the machine with a picture (or be replaced by the state
// saved after it): refused before the run, the state kept.
TEST(OutputErrors, ARecordingOrScreenshotThatNamesTheStateIsRefused) {
  ScratchDirectory scratch("outputs-state");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  ASSERT_EQ(run_command("ln -s s s.gif && ln -s s s.webp && ln -s s s.png && cp s g.gif").status, 0);
  const std::string state = read_file("s");
  const struct {
    const char* options;
    const char* output;
    const char* what;
  } cases[] = {
      {"--state s --record s.gif", "s.gif", "recording"},
      {"--state s --record s.webp", "s.webp", "recording"},
      {"--state g.gif --record ./g.gif", "./g.gif", "recording"},
      {"--state s --screenshot s.png", "s.png", "screenshot"},
      {"--state s --screenshot-at 3=s.png", "s.png", "screenshot"},
  };
  for (const auto& c : cases) {
    const auto result = run_command(velca(std::string("run ") + c.options + " wipeplay pat 0 2>&1"));
    EXPECT_EQ(result.status, 125) << c.options;
    EXPECT_EQ(result.out, std::string("velca: ") + c.output + ": is the machine's state; give the " + c.what +
                              " another name\n")
        << c.options;
    EXPECT_TRUE(read_file("s") == state) << c.options;  // not a byte dump of either
    EXPECT_TRUE(read_file("g.gif") == state) << c.options;
  }
}

// A screenshot or recording through a link to the state's lock would
// replace the lock while the run holds it, and a second program on the
// machine would then find it free and run at the same time.
TEST(OutputErrors, AnOutputThatNamesTheStatesLockIsRefused) {
  ScratchDirectory scratch("outputs-lock");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command(velca("reset --state s") + " && ln -s s.lock l.png && ln -s s.lock l.gif").status, 0);
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"--screenshot-at 5=l.png", "l.png: is the machine state's lock; give the screenshot another name"},
      {"--screenshot l.png", "l.png: is the machine state's lock; give the screenshot another name"},
      {"--record l.gif", "l.gif: is the machine state's lock; give the recording another name"},
  };
  for (const auto& c : cases) {
    const auto result = run_command(velca(std::string("run --state s ") + c.options + " wipeplay pat 0 2>&1"));
    EXPECT_EQ(result.status, 125) << c.options;
    EXPECT_EQ(result.out, std::string("velca: ") + c.message + "\n") << c.options;
    EXPECT_TRUE(read_file("s.lock").empty()) << c.options;
  }
}

// The editor saving its pattern under the state's name would see it saved,
// then lose it to the state saved at the end: DOS refuses to create it.
TEST(OutputErrors, APatternSavedUnderTheStatesNameIsRefused) {
  ScratchDirectory scratch("pattern-state");
  write_file("session.txt", click_every_square());
  ASSERT_EQ(run_command(velca("reset --state old.wpt")).status, 0);
  const std::string state = read_file("old.wpt");
  const auto result = run_command(velca("run --state old.wpt --mouse-script session.txt wipemake old"));
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.out == save_failed_output());  // the editor says えら～
  EXPECT_EQ(run_command(velca("dump --state old.wpt registers > /dev/null")).status, 0);
  EXPECT_EQ(files_in("."), (std::vector<std::string>{"old.wpt", "old.wpt.lock", "session.txt"}));
}

// Two outputs of one run that name one file, by name or through a link:
// the one written last would replace the other, which the run said it wrote.
TEST(OutputErrors, TwoOutputsOfARunThatNameOneFileAreRefused) {
  ScratchDirectory scratch("outputs-one-file");
  write_file("pat.wpt", ascending_pattern());
  ASSERT_EQ(run_command("ln -s a.gif b.png && ln -s t c.gif").status, 0);
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"--trace t.gif --record t.gif", "t.gif: names the same file as t.gif; give each output its own file"},
      {"--record a.gif --screenshot b.png", "b.png: names the same file as a.gif; give each output its own file"},
      {"--trace t --record c.gif", "c.gif: names the same file as t; give each output its own file"},
      {"--record a.gif --screenshot-at 5=b.png", "b.png: names the same file as a.gif; give each output its own file"},
  };
  for (const auto& c : cases) {
    const auto result = run_command(velca(std::string("run --state s ") + c.options + " wipeplay pat 0 2>&1"));
    EXPECT_EQ(result.status, 2) << c.options;
    EXPECT_EQ(result.out, std::string("velca: ") + c.message + "\n") << c.options;
    EXPECT_EQ(files_in("."), (std::vector<std::string>{"b.png", "c.gif", "pat.wpt"})) << c.options;
  }
}

TEST(OutputErrors, NamesInMessagesHaveTheirControlBytesEscapedAndLongOnesShortened) {
  ScratchDirectory scratch("names");
  auto result = run_command(velca("pattern show \"$(printf 'a\\033[31m\\a\\016')\" 2>&1"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out.substr(0, 30), "velca: a\\x1B[31m\\x07\\x0E.wpt: ") << result.out;
  const std::string long_folder = std::string(150, 'd') + "/" + std::string(150, 'e');
  result = run_command(velca("screenshot --state s " + long_folder + "/x.png 2>&1"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "velca: " + std::string(70, 'd') + "..." + std::string(34, 'e') + "/x.png" +
                            ": cannot be written: No such file or directory\n");
}

}  // namespace
