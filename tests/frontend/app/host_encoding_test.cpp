// The one encoding rule at the host boundary, through the executables: the
// user's text (UTF-8 here) reaches the programs in Shift JIS, their files are
// named on the disk as the user typed them, and what they write reaches a
// pipe as Shift JIS bytes and a terminal as readable text.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/clicks.hpp"
#include "kit/command.hpp"
#include "kit/argv.hpp"
#include "kit/files.hpp"
#include "kit/golden.hpp"

namespace {

using testing_support::ascending_pattern;
using testing_support::bin;
using testing_support::click_every_square;
using testing_support::read_file;
using testing_support::write_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

const std::string kPicture = "\x8A\x47";  // 絵 in Shift JIS
// "ファイル'テスト.wpt'が見つからないよ、お兄ちゃん" as the eraser writes it, and as a UTF-8 reader sees it.
const std::string kNotFoundShiftJis =
    "\x83\x74\x83\x40\x83\x43\x83\x8B'\x83\x65\x83\x58\x83\x67.wpt'\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8"
    "\x82\xA2\x82\xE6\x81\x41\x82\xA8\x8C\x5A\x82\xBF\x82\xE1\x82\xF1\r\n";
const std::string kNotFoundReadable = "ファイル'テスト.wpt'が見つからないよ、お兄ちゃん";
// "お名前を入れてね:", the editor's prompt.
const std::string kPrompt = "\x82\xA8\x96\xBC\x91\x4F\x82\xF0\x93\xFC\x82\xEA\x82\xC4\x82\xCB:";

// velca with its standard input and output on pipes held by the test.
class PipedRun {
 public:
  explicit PipedRun(const std::vector<std::string>& arguments) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      for (int descriptor : {in[0], in[1], out[0], out[1]}) ::close(descriptor);
      testing_support::exec_program(bin("velca"), arguments);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~PipedRun() {
    close_input();
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0) wait();
  }

  // Reads what arrives until `wanted` is among it, the output ends, or ten
  // seconds pass; says whether it came.
  bool read_until(const std::string& wanted) {
    for (int waited = 0; output.find(wanted) == std::string::npos;) {
      pollfd ready{output_, POLLIN, 0};
      if (::poll(&ready, 1, 100) == 0) {
        if (++waited == 100) return false;
        continue;
      }
      char buffer[4096];
      const ssize_t got = ::read(output_, buffer, sizeof buffer);
      if (got <= 0) return false;
      output.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }

  void send(const std::string& text) {
    EXPECT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close_input();
  }

  int wait() {
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string output;

 private:
  void close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
};

// What velca writes to a terminal: its standard input and output are a
// pseudo-terminal, on which `typed` is typed.
std::string terminal_output(const std::vector<std::string>& arguments, const std::string& typed = "") {
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    testing_support::exec_program(bin("velca"), arguments);
  }
  if (!typed.empty()) {
    EXPECT_EQ(::write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  }
  std::string out;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(terminal, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
    if (got > 0) out.append(buffer, static_cast<size_t>(got));
  ::close(terminal);
  ::waitpid(pid, nullptr, 0);
  return out;
}

TEST(HostEncoding, ANameFromTheArgumentsAPipeOrRawBytesReachesOneFileUnderItsOwnName) {
  ScratchDirectory scratch("encoding-paths");
  write_file("session.txt", click_every_square());
  const std::string editor = "run --headless --state s --mouse-script session.txt ";
  struct Path {
    const char* what;
    std::string command;
  };
  const Path paths[] = {
      {"argument", velca(editor + "wipemake 絵 >/dev/null")},
      {"piped line", "printf '絵\\n' | " + velca(editor + "wipemake >/dev/null")},
      {"raw argument", velca(editor + "--raw-bytes wipemake \"$(printf '\\212\\107')\" >/dev/null")},
      {"raw piped line", "printf '\\212\\107\\n' | " + velca(editor + "--raw-bytes wipemake >/dev/null")},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.what);
    std::filesystem::remove("絵.wpt");
    ASSERT_EQ(run_command(path.command).status, 0);
    EXPECT_EQ(read_file("絵.wpt"), ascending_pattern());
    EXPECT_FALSE(std::filesystem::exists(kPicture + ".wpt"));
    const auto played = run_command(velca("run --state s wipeplay 絵 0"));
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.out, "");  // found, and erased in silence
  }
}

TEST(HostEncoding, TwoDosNamesOfOneCharacterAreTwoFiles) {
  ScratchDirectory scratch("encoding-twins");
  write_file("session.txt", click_every_square());
  // NEC's "≒" (87 90) and the one that reads back as itself (81 E0).
  for (const char* name : {"\\207\\220", "\\201\\340"})
    ASSERT_EQ(run_command(velca(std::string("run --state s --mouse-script session.txt --raw-bytes wipemake \"$(printf '") +
                                name + "')\" >/dev/null")).status, 0);
  EXPECT_EQ(read_file("\x87\x90.wpt"), ascending_pattern());
  EXPECT_EQ(read_file("≒.wpt"), ascending_pattern());
  int patterns = 0;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    patterns += entry.path().extension() == ".wpt";
  EXPECT_EQ(patterns, 2);
}

TEST(HostEncoding, TheNotFoundMessageIsShiftJisOnAPipeAndReadableOnATerminal) {
  ScratchDirectory scratch("encoding-message");
  EXPECT_EQ(run_command(velca("run --state s wipeplay テスト.txt")).out, kNotFoundShiftJis);
  EXPECT_NE(terminal_output({"run", "--state", "s", "wipeplay", "テスト.txt"}).find(kNotFoundReadable),
            std::string::npos);
}

// A character without a Shift JIS form reaches the program as "?", with one
// line on standard error: a word the program never reads does no harm, and a
// name that holds one names no file, as DOS takes no "?" in a name.
TEST(HostEncoding, ACharacterWithoutAShiftJisFormReachesTheProgramAsTheStandIn) {
  ScratchDirectory scratch("encoding-stand-in");
  write_file("session.txt", click_every_square());
  const std::string editor = velca("run --headless --state s --mouse-script session.txt wipemake");
  // How a run that cannot save ends: the editor's message, then its shutdown.
  const std::string saved_failed_run = testing_support::golden_expected("wipemake-save-failed", "stdout");
  const std::string save_failed = saved_failed_run.substr(saved_failed_run.rfind("flag=255") + 8);
  const std::string not_found = testing_support::golden_expected("wipeplay-not-found", "stdout");
  const std::string stand_in = "; the program reads '?' in its place\n";
  const struct {
    const char* what;
    std::string command;
    std::string file;    // the pattern written, or none
    std::string stdout_;  // how standard output ends, when it matters
    std::string stderr_;
  } cases[] = {
      {"an unread word piped in", "printf 'abc caf\\303\\251\\n' | " + editor, "abc.wpt", "",
       "velca: standard input line 1: 'é' has no Shift JIS form" + stand_in},
      {"an unread argument", editor + " abc é", "abc.wpt", "", "velca: argument 'é': 'é' has no Shift JIS form" + stand_in},
      {"a name that holds one", editor + " 'abc😀'", "", save_failed,
       "velca: argument 'abc😀': '😀' has no Shift JIS form" + stand_in},
      {"Shift JIS piped in as it is", "printf '\\212\\107\\n' | " + editor, "", save_failed,
       "velca: standard input line 1: byte 8A at 1 is not UTF-8 text" + stand_in},
      {"a name the eraser looks for", velca("run --state s wipeplay 'abc😀.txt'"), "",
       std::string(not_found).replace(not_found.find("abc.wpt"), 7, "abc?.wpt"),
       "velca: argument 'abc😀.txt': '😀' has no Shift JIS form" + stand_in},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = run_command(c.command + " 2>err");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(read_file("err"), c.stderr_);
    EXPECT_TRUE(out.out.ends_with(c.stdout_)) << testing::PrintToString(out.out.substr(out.out.size() - std::min<size_t>(out.out.size(), 200)));
    if (!c.file.empty()) {
      EXPECT_EQ(read_file(c.file), ascending_pattern());
    }
    std::filesystem::remove(c.file.empty() ? "none" : c.file);
    for (const auto& entry : std::filesystem::directory_iterator("."))
      EXPECT_NE(entry.path().extension(), ".wpt") << entry.path();
  }
}

TEST(HostEncoding, AtATerminalTheLineIsTakenWithItsStandInAndTheWarning) {
  ScratchDirectory scratch("encoding-terminal");
  write_file("session.txt", click_every_square());
  const std::string shown = terminal_output(
      {"run", "--headless", "--state", "s", "--mouse-script", "session.txt", "wipemake"}, "絵 😀\n");
  EXPECT_NE(shown.find("velca: standard input line 1: '😀' has no Shift JIS form; the program reads '?' in its place"),
            std::string::npos)
      << shown;
  EXPECT_EQ(read_file("絵.wpt"), ascending_pattern());
}

TEST(HostEncoding, ThePromptIsOnThePipeWhileTheEditorWaitsForTheName) {
  ScratchDirectory scratch("encoding-prompt");
  write_file("session.txt", click_every_square());
  PipedRun run({"run", "--headless", "--state", "s", "--mouse-script", "session.txt", "wipemake"});
  // The input is held back until the prompt has arrived.
  EXPECT_TRUE(run.read_until(kPrompt));
  run.send("絵\n");
  EXPECT_EQ(run.wait(), 0);
  EXPECT_EQ(read_file("絵.wpt"), ascending_pattern());
}

}  // namespace
