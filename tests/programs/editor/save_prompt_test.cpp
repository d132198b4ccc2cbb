#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "editor_session.hpp"

namespace {

using namespace editor_testing;

using Files = std::vector<std::string>;

TEST(SavePrompt, TheNameIsTheFirstWordTypedCutAtItsFirstDot) {
  const struct {
    std::deque<std::string> typed;
    Files files;
  } cases[] = {
      {{"abc def"}, {"abc.wpt"}},
      {{"", "   \t", "  abc"}, {"abc.wpt"}},  // white space runs on over lines until a word comes
      {{"abc.txt"}, {"abc.wpt"}},
      {{"a.b.c"}, {"a.wpt"}},
      {{"\x82\xA0\x82\xA2 x"}, {"\x82\xA0\x82\xA2.wpt"}},  // bytes from 80h on belong to the word
      {{}, {".wpt"}},                                      // input ended before a word
      {{"ab\x1A" "cd"}, {"ab.wpt"}},                      // 1Ah ends the input
  };
  for (const auto& c : cases) {
    const SessionResult r = run_session(click_all_squares(), {}, c.typed);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.files, c.files) << (c.typed.empty() ? "(no input)" : c.typed.front());
  }
}

TEST(SavePrompt, PromptScreenHasItsFrameAndTextsAndTheNameIsEchoed) {
  testing_support::ScratchDirectory scratch("prompt");
  ScriptedHost scripted(click_all_squares());
  scripted.typed = {"mine"};
  pc98::Machine machine(scripted, *pc98::boot_state(pc98::ColourMode::colour16));
  pc98::MachineBinding binding(machine);
  char program[] = "wipemake";
  char* argv[] = {program, nullptr};
  EXPECT_EQ(wipemake_main(1, argv), 0);
  EXPECT_TRUE(std::filesystem::exists("mine.wpt"));
  const std::string console = scripted.console;
  const size_t hide = console.find("\033[>5l\033[2J");
  ASSERT_NE(hide, std::string::npos);
  EXPECT_NE(console.find("\033[4;5H\x82\xC7\x82\xF1\x82\xC8", hide), std::string::npos);       // "どんな…"
  EXPECT_NE(console.find("\033[6;5H\x82\xA8\x96\xBC\x91\x4F\x82\xF0", hide), std::string::npos);  // "お名前を…"
}

TEST(SavePrompt, NameOnTheCommandLineSavesWithoutAsking) {
  const SessionResult r = run_session(click_all_squares(), {"pat.txt", "ignored"});
  EXPECT_EQ(r.files, Files{"pat.wpt"});
  EXPECT_EQ(r.saved, identity_pattern());
  EXPECT_EQ(r.console.find("\033[6;5H"), std::string::npos);
}

// Files cannot grow past `bytes` while it lives: a write beyond fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : ignored_(::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    const rlimit limit{bytes, before_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, ignored_);
  }

 private:
  rlimit before_{};
  sighandler_t ignored_;
};

TEST(SavePrompt, LongNamesKeep75BytesAndAFailedSaveKeepsTheOldFile) {
  const SessionResult r = run_session(click_all_squares(), {std::string(120, 'n')});
  EXPECT_EQ(r.files, Files{std::string(75, 'n') + ".wpt"});

  testing_support::ScratchDirectory scratch("failsave");
  {
    std::ofstream("old.wpt") << "precious";
  }
  ScriptedHost scripted(click_all_squares());
  pc98::Machine machine(scripted, *pc98::boot_state(pc98::ColourMode::colour16));
  pc98::MachineBinding binding(machine);
  char program[] = "wipemake", name[] = "old";
  char* argv[] = {program, name, nullptr};
  {
    FileSizeLimit full_disk(100);  // the save fails after 100 bytes
    EXPECT_EQ(wipemake_main(2, argv), 0);
  }
  // "えら～" and then the normal shutdown, which clears the screen.
  EXPECT_NE(scripted.console.find("\x82\xA6\x82\xE7\x81\x60\r\n\033[2J\033[>5l\033[>1l"), std::string::npos);
  std::ifstream old("old.wpt");
  std::string content((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "precious");
}

}  // namespace
