// The velca command line as a user meets it: the list of commands, help that
// names what each value is, usage errors that say "velca:" and exit 2, and
// wipeplay and wipemake answering --help and --version themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

// Standard output and standard error together; the default machine in the current folder.
testing_support::CommandResult both(const std::string& command_line) {
  return run_command("XDG_STATE_HOME=\"$PWD\" " + command_line + " 2>&1");
}

TEST(CommandLine, BareVelcaAndHelpListEveryCommandOnALineOfItsOwn) {
  ScratchDirectory scratch("cli-list");
  for (const char* asked : {"", " help"}) {
    SCOPED_TRACE(asked);
    const auto listed = both(bin("velca") + asked);
    EXPECT_EQ(listed.status, 0);
    for (const char* command : {"run", "reset", "dump", "picture", "screenshot", "demo", "show", "pattern", "help"})
      EXPECT_NE(listed.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
  }
  const auto one = both(bin("velca") + " help pattern new");
  EXPECT_EQ(one.status, 0);
  EXPECT_NE(one.out.find("Usage: velca pattern new [OPTIONS] KIND NAME"), std::string::npos) << one.out;
}

TEST(CommandLine, VersionIsTheProjectsEverywhere) {
  EXPECT_EQ(both(bin("velca") + " --version").out, std::string("velca ") + VELCA_VERSION + "\n");
  for (const char* program : {"wipeplay", "wipemake"}) {
    const auto version = both(bin(program) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string(program) + " (velca) " + VELCA_VERSION + "\n");
  }
}

TEST(CommandLine, UsageErrorsNameWhatIsWrongAndExitWith2) {
  ScratchDirectory scratch("cli-usage");
  struct Case {
    const char* arguments;
    const char* said;
  };
  for (const Case& wrong : {
           Case{"bogus", "velca: 'bogus' is not a command of velca (velca --help lists them)\n"},
           Case{"pattern bogus", "velca: 'bogus' is not a command of velca pattern (velca pattern --help lists them)\n"},
           Case{"run --bogus wipeplay", "velca: '--bogus' is not an option or argument of velca run\n"},
           Case{"dump --bogus text", "velca: '--bogus' is not an option or argument of velca dump\n"},
           Case{"run --scale 99 wipeplay", "velca: --scale: Value 99 not in range 1 to 16"},
           Case{"run", "velca: PROGRAM is required"},
           Case{"dump", "velca: WHAT is required"},
           Case{"help bogus", "velca: help: no command named 'bogus' in velca"},
           Case{"dump --state s text --page 1", "velca: --page is for planes only\n"},
           Case{"dump --state s text --force", "velca: --force is for the binary dumps only\n"},
           Case{"picture --state s --mode 256 --page 1 x.png", "velca: --page is for 16 colours only"},
           Case{"screenshot --state s x.jpg", "velca: x.jpg: PNG is the only format written here"},
           Case{"run --state s --record x.png wipeplay", "velca: x.png: a recording is written as "},
           Case{"run --state s --screenshot - wipeplay", "velca: standard output carries the program's own output"},
           Case{"run --state s --screenshot-at 64 wipeplay", "velca: --screenshot-at 64: takes WHEN=FILE"},
           Case{"run --state s --screenshot-at 64= wipeplay", "velca: --screenshot-at 64=: takes WHEN=FILE"},
           Case{"run --state s --screenshot-at 0=a.png wipeplay", "velca: --screenshot-at 0=a.png: retraces count from 1"},
           Case{"run --state s --screenshot-at 1.5m=a.png wipeplay", "velca: --screenshot-at 1.5m=a.png: WHEN is a number"},
           Case{"run --state s --screenshot-at .5s=a.png wipeplay", "velca: --screenshot-at .5s=a.png: WHEN is a number"},
           Case{"run --state s --screenshot-at 1.0000001ms=a.png wipeplay", "velca: --screenshot-at 1.0000001ms=a.png: WHEN"},
           Case{"run --state s --screenshot-at 18446744073709551616=a.png wipeplay", "velca: --screenshot-at 1844"},
           Case{"run --state s --screenshot-at 18446744074s=a.png wipeplay", "velca: --screenshot-at 1844"},
           Case{"run --state s --screenshot-at 64=a.jpg wipeplay", "velca: a.jpg: PNG is the only format written here"},
           Case{"run --state s --screenshot-at 64=- wipeplay", "velca: standard output carries the program's own output"},
           Case{"run --state s --screenshot-at 1=a.png --screenshot ./a.png wipeplay",
                "velca: ./a.png: named for two screenshots"},
           Case{"run --state s --append nosuch wipeplay", "velca: --append: Directory does not exist: nosuch"},
           Case{"demo --out demo.avi", "velca: demo.avi: a recording is written as "},
           // A video plays once, and a rate is for a video that is recorded.
           Case{"demo --out demo.webm --loop 3", "velca: --loop is for a GIF or WebP"},
           Case{"pattern preview spiral x.mp4 --loop 0", "velca: --loop is for a GIF or WebP"},
           Case{"run --state s --record x.mp4 --loop 2 wipeplay", "velca: --loop is for a GIF or WebP"},
           Case{"run --state s --rate machine wipeplay", "velca: --rate requires --record"},
           Case{"pattern preview spiral x.gif --hold nan", "velca: --hold: 'nan' is not a number of seconds from 0 to 600\n"},
           Case{"demo --hold 601", "velca: --hold: '601' is not a number of seconds from 0 to 600\n"},
           // What only a window has, asked for without one.
           Case{"run --state s --headless --hold wipeplay", "velca: --headless excludes --hold"},
           Case{"run --state s --scale 3 --headless wipeplay", "velca: --headless excludes --scale"},
           Case{"reset --state a --state b", "velca: --state is given 2 times; it takes one value\n"},
           Case{"pattern import x.png y --for obs --for renpy", "velca: --for is given 2 times; it takes one value\n"},
           Case{"pattern export spiral x.jpg", "velca: x.jpg: PGM and PNG are the only formats written here"},
           Case{"pattern export spiral x.png --format pgm", "velca: --format is for - (standard output)"},
           Case{"pattern export spiral x.png --size 640", "velca: --size 640: give it as WIDTHxHEIGHT"},
           Case{"pattern export spiral x.png --size 8000x8000",
                "velca: --size 8000x8000: each side 1 to 20000 pixels, and at most 40 million in all\n"},
       }) {
    SCOPED_TRACE(wrong.arguments);
    const auto result = both(bin("velca") + " " + wrong.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out.rfind(wrong.said, 0), 0u) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
  }
  EXPECT_FALSE(std::filesystem::exists("velca"));  // no state was made on the way
  EXPECT_FALSE(std::filesystem::exists("s"));
}

TEST(CommandLine, ShowWithoutADisplaySaysHowElseToSeeTheScreen) {
  ScratchDirectory scratch("cli-show");
  const auto shown = both("env -u DISPLAY -u WAYLAND_DISPLAY " + bin("velca") + " show --state s");
  EXPECT_EQ(shown.status, 125);
  EXPECT_EQ(shown.out, "velca: no display to open a window on (DISPLAY or WAYLAND_DISPLAY); 'velca screenshot FILE.png' "
                       "writes what the screen shows\n");
  EXPECT_FALSE(std::filesystem::exists("s"));
}

TEST(CommandLine, HelpNamesEachValueAndShowsTheProgramsOperands) {
  const std::string help = both(bin("velca") + " run --help").out;
  EXPECT_NE(help.find("Usage: velca run [OPTIONS] PROGRAM [ARGS…]"), std::string::npos) << help;
  for (const char* named :
       {"--state FILE", "--scale N", "--aspect square|4:3", "--record FILE", "--loop N", "--screenshot-at WHEN=FILE"})
    EXPECT_NE(help.find(named), std::string::npos) << named;
  for (const char* leaked : {"TEXT", "INT", "Excludes", "Needs", "REQUIRED"})
    EXPECT_EQ(help.find(leaked), std::string::npos) << leaked;
}

TEST(CommandLine, HelpAllShowsEveryCommandsOptionsHoweverDeep) {
  const std::string all = both(bin("velca") + " --help-all").out;
  for (const char* shown : {"Usage: velca run [OPTIONS] PROGRAM [ARGS…]", "Usage: velca pattern new [OPTIONS] KIND NAME",
                            "Usage: velca pattern export [OPTIONS] NAME OUT", "--seed N", "--reverse", "--size WxH",
                            "--for ", "--out-dir DIR", "--picture FILE", "-q,--quiet"})
    EXPECT_NE(all.find(shown), std::string::npos) << shown;
  // Below a command, its own commands only.
  const std::string pattern = both(bin("velca") + " pattern --help-all").out;
  EXPECT_NE(pattern.find("Usage: velca pattern preview"), std::string::npos);
  EXPECT_EQ(pattern.find("Usage: velca run"), std::string::npos);
}

TEST(CommandLine, QuietIsTakenWhereverItStandsAmongVelcasOwnWords) {
  ScratchDirectory scratch("cli-quiet");
  for (const char* asked : {"-q pattern new spiral a.b", "pattern -q new spiral a.b", "pattern new spiral a.b --quiet",
                            "pattern new --quiet spiral a.b"}) {
    SCOPED_TRACE(asked);
    std::filesystem::remove("a.wpt");
    const auto quiet = both(bin("velca") + " " + asked);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");  // not even "wrote a.wpt"
    EXPECT_TRUE(std::filesystem::exists("a.wpt"));
  }
  EXPECT_EQ(both(bin("velca") + " pattern new spiral a.b").out, "wrote a.wpt\n");
  // From PROGRAM on, and after the `--` that ends run's options, the words are the program's.
  for (const char* program_words : {"run --state s -q wipeplay -q", "run -q --state s -- wipeplay --quiet"}) {
    SCOPED_TRACE(program_words);
    const auto run = both(bin("velca") + " " + program_words);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(std::string("'") + (std::string(program_words).find("--quiet") != std::string::npos
                                                   ? "--quiet"
                                                   : "-q") + ".wpt'"),
              std::string::npos)
        << run.out;
  }
}

TEST(CommandLine, DoubleDashEndsRunsOptionsAndANameStartingWithADashReachesTheProgram) {
  ScratchDirectory scratch("cli-dash");
  for (const char* ended : {" run --state s -- wipeplay", " run --headless --state s -- wipeplay"}) {
    SCOPED_TRACE(ended);
    const auto usage = both(bin("velca") + ended);
    EXPECT_EQ(usage.status, 0);
    EXPECT_NE(usage.out.find("usage:wipeplay fname n"), std::string::npos);
  }
  // After `--` even a program name that starts with a dash is a program name.
  const auto unknown = both(bin("velca") + " run --headless --state s -- -x");
  EXPECT_EQ(unknown.status, 127);
  EXPECT_NE(unknown.out.find("no program named '-x'"), std::string::npos) << unknown.out;
  // After PROGRAM every word is the program's, even one that looks like an option.
  const auto dashed = both(bin("velca") + " run --state s wipeplay --help 1");
  EXPECT_NE(dashed.out.find("'--help.wpt'"), std::string::npos) << dashed.out;
}

TEST(CommandLine, TheProgramsAnswerHelpOnLinuxWithoutTouchingTheMachine) {
  ScratchDirectory scratch("cli-program-help");
  // A display is named but cannot open: were the editor started, it would say so.
  for (const char* program : {"wipeplay", "wipemake"}) {
    SCOPED_TRACE(program);
    const auto help = both("DISPLAY=:velca-test SDL_VIDEODRIVER=velca-none " + bin(program) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("Usage: ") + program, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Keys in the window:"), std::string::npos);
    EXPECT_EQ(help.out.find("running without a window"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists("velca/machine.state"));
}

TEST(CommandLine, BinaryDumpsRefuseATerminalUnlessForcedAndPassAPipe) {
  ScratchDirectory scratch("cli-binary");
  // script(1) gives the command a terminal for its standard output.
  const auto refused = run_command("script -qec '" + bin("velca") + " dump --state s textvram' /dev/null 2>&1");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("velca: dump textvram is binary and standard output is a terminal"), std::string::npos)
      << refused.out;
  const auto forced = run_command("script -qec '" + bin("velca") + " dump --state s textvram --force' /dev/null");
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(run_command(bin("velca") + " dump --state s textvram").out.size(), 4000u);
  const std::string palette = run_command(bin("velca") + " dump --state s palette").out;
  EXPECT_EQ(palette.substr(0, palette.find('\n')), "colour red green blue");
  EXPECT_EQ(std::count(palette.begin(), palette.end(), '\n'), 17);
}

}  // namespace
