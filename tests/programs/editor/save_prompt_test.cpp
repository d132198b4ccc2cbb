#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "editor_session.hpp"
#include "kit/golden.hpp"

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
    const SessionResult r = run_session(click_every_square(), {}, c.typed);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.files, c.files) << (c.typed.empty() ? "(no input)" : c.typed.front());
  }
}

TEST(SavePrompt, NameOnTheCommandLineSavesWithoutAsking) {
  const SessionResult r = run_session(click_every_square(), {"pat.txt", "ignored"});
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
  const SessionResult r = run_session(click_every_square(), {std::string(120, 'n')});
  EXPECT_EQ(r.files, Files{std::string(75, 'n') + ".wpt"});

  testing_support::ScratchDirectory scratch("failsave");
  testing_support::write_file("old.wpt", "precious");
  testing_support::BoundMachine<ScriptedHost> m(pc98::ColourMode::colour16, click_every_square());
  testing_support::Argv argv{"wipemake", "old"};
  {
    FileSizeLimit full_disk(100);  // the save fails after 100 bytes
    EXPECT_EQ(wipemake_main(argv.argc(), argv.argv()), 0);
  }
  // The editor says so and shuts down as usual: what a save that fails for
  // any reason prints.
  EXPECT_EQ(m.host.console, testing_support::golden_expected("wipemake-save-failed", "stdout"));
  EXPECT_EQ(testing_support::read_file("old.wpt"), "precious");
}

}  // namespace
