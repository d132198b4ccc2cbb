// The manual pages and the bash completion that the build writes from the
// commands' own definitions: every option of every command in `man velca`,
// readable in any locale, and completion that offers what each word can be.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

const std::string kBuild = std::string(VELCA_BIN_DIR) + "/..";

std::string rendered(const std::string& page, const char* locale) {
  return run_command(std::string("LANG=") + locale + " LC_ALL=" + locale + " MANWIDTH=120 man -l " + kBuild +
                     "/man/" + page + " 2>&1")
      .out;
}

// Each command's usage line in --help-all, with the options its help lists.
std::vector<std::pair<std::string, std::vector<std::string>>> commands_and_options() {
  std::vector<std::pair<std::string, std::vector<std::string>>> commands;
  std::istringstream lines(run_command("DISPLAY= " + bin("velca") + " --help-all").out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Usage: ", 0) == 0) commands.emplace_back(line.substr(7), std::vector<std::string>{});
    const size_t dashes = line.find("--");
    if (!commands.empty() && line.rfind("  -", 0) == 0 && dashes != std::string::npos)
      commands.back().second.push_back(line.substr(dashes, line.find(' ', dashes) - dashes));
  }
  return commands;
}

TEST(ManualPage, VelcasPageHoldsEveryCommandWithEachOfItsOptions) {
  const std::string page = rendered("velca.1", "C.UTF-8");
  const auto commands = commands_and_options();
  ASSERT_GT(commands.size(), 15u);
  for (const auto& [usage, options] : commands) {
    SCOPED_TRACE(usage);
    const size_t section = usage == commands.front().first ? page.find("SYNOPSIS") : page.find("\n   " + usage + "\n");
    ASSERT_NE(section, std::string::npos) << page;
    const size_t next = page.find("\n   velca ", section + 1);
    const std::string text = page.substr(section, next == std::string::npos ? std::string::npos : next - section);
    for (const std::string& option : options) {
      if (option != "--help" && option != "--help-all") {
        EXPECT_NE(text.find(option), std::string::npos) << option;
      }
    }
  }
  for (const char* heading : {"\nOPTIONS\n", "\nCOMMANDS\n", "\nEXIT STATUS\n", "\nFILES\n", "\nENVIRONMENT\n",
                              "\nEXAMPLES\n", "\nSEE ALSO\n"})
    EXPECT_NE(page.find(heading), std::string::npos) << heading;
  // The README's tables and examples, as they stand there.
  EXPECT_NE(page.find("125    the machine, its state or Velca itself cannot go on"), std::string::npos);
  EXPECT_NE(page.find("XDG_STATE_HOME"), std::string::npos);
  EXPECT_NE(page.find("velca pattern new circle ring"), std::string::npos);
  EXPECT_NE(page.find("velca [OPTIONS] COMMAND [ARGS…]"), std::string::npos);
}

TEST(ManualPage, EveryPageReadsWholeInUtf8AndInTheCLocale) {
  for (const char* page : {"velca.1", "wipeplay.1", "wipemake.1"})
    for (const char* locale : {"C.UTF-8", "C"}) {
      SCOPED_TRACE(std::string(page) + " in " + locale);
      const std::string text = rendered(page, locale);
      EXPECT_EQ(text.find("???"), std::string::npos);
      EXPECT_EQ(text.find("troff:"), std::string::npos) << text.substr(0, 400);  // groff complaining
      EXPECT_NE(text.find("EXIT STATUS"), std::string::npos);
    }
  EXPECT_NE(rendered("velca.1", "C").find("COMMAND [ARGS...]"), std::string::npos);
  const std::string wipeplay = rendered("wipeplay.1", "C.UTF-8");
  EXPECT_NE(wipeplay.find("SYNOPSIS\n       wipeplay NAME [N]"), std::string::npos) << wipeplay;
  EXPECT_NE(wipeplay.find("   Keys in the window\n       F12 or PrintScreen"), std::string::npos) << wipeplay;
  EXPECT_NE(wipeplay.find("       --version\n"), std::string::npos) << wipeplay;
}

// What bash offers for the last word of `line`, as the completion script's functions answer.
std::set<std::string> offered(const std::string& line) {
  std::ofstream("complete.sh") << "source " << kBuild << "/completion/velca\n"
                               << "line=$1\n"
                                  "read -ra COMP_WORDS <<<\"$line\"\n"
                                  "[[ $line == *' ' ]] && COMP_WORDS+=('')\n"
                                  "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                  "case ${COMP_WORDS[0]} in velca) _velca ;; *) _velca_program ;; esac\n"
                                  "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  std::istringstream lines(run_command("bash complete.sh '" + line + "'").out);
  std::set<std::string> words;
  for (std::string word; std::getline(lines, word);)
    if (!word.empty()) words.insert(word);
  return words;
}

// The commands a help text lists under "Commands:".
std::set<std::string> commands_listed(const std::string& arguments) {
  std::istringstream lines(run_command(bin("velca") + " " + arguments + " --help").out);
  std::set<std::string> names;
  bool listing = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Commands:") listing = true;
    else if (listing && line.rfind("  ", 0) == 0) names.insert(line.substr(2, line.find(' ', 2) - 2));
    else listing = false;
  }
  return names;
}

TEST(Completion, OffersWhatEachWordCanBe) {
  ScratchDirectory scratch("completion");
  run_command("mkdir sub && touch mine.wpt photo.jpg");  // and complete.sh, the script that asks
  const std::set<std::string> kinds{"bayer", "random", "spiral", "rows", "columns", "diagonal", "circle"};
  std::set<std::string> patterns = kinds;
  patterns.insert({"mine.wpt", "sub"});
  struct Case {
    const char* line;
    std::set<std::string> words;
  };
  for (const Case& c : {
           Case{"velca pattern new ", kinds},
           Case{"velca pattern new circle ", patterns},
           Case{"velca pattern show ", patterns},
           Case{"velca pattern export ", patterns},
           Case{"velca pattern export spiral x.png --for ", {"flowblade", "kdenlive", "mlt", "obs", "renpy", "shotcut"}},
           Case{"velca pattern transform spiral back --rotate ", {"90", "180", "270"}},
           Case{"velca demo --pattern sp", {"spiral"}},
           Case{"velca dump ", {"text", "palette", "registers", "planes", "packed", "textvram"}},
           Case{"velca ", commands_listed("")},
           Case{"velca help ", commands_listed("")},
           Case{"velca help pattern ", commands_listed("pattern")},
           Case{"velca run ", {"wipemake", "wipeplay"}},
           Case{"velca run --state s --aspect 4:3 wipeplay ", patterns},
           Case{"velca run -- wipeplay spiral ", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
           Case{"velca run --aspect ", {"square", "4:3"}},
           Case{"velca run --state ", {"mine.wpt", "photo.jpg", "sub", "complete.sh"}},
           Case{"velca -q pattern ex", {"export"}},
           Case{"velca pattern list --q", {"--quiet"}},
           Case{"wipeplay ", patterns},
           Case{"wipeplay spiral ", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
           Case{"wipemake --", {"--help", "--version"}},
       }) {
    EXPECT_EQ(offered(c.line), c.words) << c.line;
  }
  EXPECT_TRUE(commands_listed("pattern").count("transform"));  // the lists above are the help's own
}

}  // namespace
