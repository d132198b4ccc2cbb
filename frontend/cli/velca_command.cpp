#include "cli/velca_command.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/velca_commands.hpp"
#include "files/failure.hpp"

namespace frontend {
namespace {

bool is_option(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

bool has_commands(CLI::App& parent) {
  return !parent.get_subcommands([](CLI::App*) { return true; }).empty();
}

// The command path as far as the words name commands: "velca", "velca pattern", …
std::string command_path(const CLI::App& app) {
  std::string path = app.get_name();
  for (const CLI::App* command = &app; !command->get_subcommands().empty();) {
    command = command->get_subcommands().front();
    path += " " + command->get_name();
  }
  return path;
}

// The first word that names no command where a command is due: `velca bogus`,
// `velca pattern bogus`. Options stop the search; CLI11 reads them.
std::optional<std::string> unknown_command(CLI::App& app, const std::vector<std::string>& words, std::string& path) {
  CLI::App* command = &app;
  path = app.get_name();
  for (const std::string& word : words) {
    if (is_option(word) || !has_commands(*command)) return std::nullopt;
    CLI::App* next = subcommand_named(*command, word);
    if (!next) return word;
    command = next;
    path += " " + word;
  }
  return std::nullopt;
}

// `velca run [OPTIONS] -- PROGRAM …`: the `--` that ends run's own options
// is dropped, as everything from PROGRAM on is the program's anyway; says
// whether there was one, so that PROGRAM may then start with `-`.
bool drop_end_of_run_options(CLI::App& app, std::vector<std::string>& words) {
  if (words.empty() || words.front() != "run") return false;
  CLI::App* run = subcommand_named(app, "run");
  for (size_t at = 1; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (word == "--") {
      words.erase(words.begin() + static_cast<long>(at));
      return true;
    }
    if (!is_option(word)) return false;
    const CLI::Option* option = run->get_option_no_throw(word.substr(0, word.find('=')));
    if (option && option->get_items_expected_max() != 0 && word.find('=') == std::string::npos) ++at;  // its value
  }
  return false;
}

bool is_quiet(const std::string& word) { return word == "-q" || word == "--quiet"; }

// -q/--quiet is velca's own wherever it stands among velca's words: taken out
// of them (and given back by the caller in front of the command). The words
// from run's PROGRAM on, and after the `--` that ends run's options, are the
// program's own and keep theirs.
bool take_quiet(CLI::App& app, std::vector<std::string>& words) {
  bool taken = false;
  CLI::App* command = &app;
  for (size_t at = 0; at < words.size();) {
    const std::string& word = words[at];
    if (is_quiet(word)) {
      words.erase(words.begin() + static_cast<long>(at));
      taken = true;
      continue;
    }
    if (word == "--") break;
    if (is_option(word)) {
      const CLI::Option* option = command->get_option_no_throw(word.substr(0, word.find('=')));
      at += option && option->get_items_expected_max() != 0 && word.find('=') == std::string::npos ? 2 : 1;
      continue;
    }
    CLI::App* next = has_commands(*command) ? subcommand_named(*command, word) : nullptr;
    if (next) {
      command = next;
    } else if (command->get_prefix_command()) {
      break;  // PROGRAM: the rest is the program's
    }
    ++at;
  }
  return taken;
}

// An option given more often than it takes values, said as such: CLI11 says
// "NAME: At Most 1 required but received 2". Any other mismatch as CLI11 says it.
std::string said_of_mismatch(const std::string& what) {
  const std::string at_most = ": At Most 1 required but received ";
  const size_t at = what.find(at_most);
  if (at == std::string::npos) return what;
  return what.substr(0, at) + " is given " + what.substr(at + at_most.size()) + " times; it takes one value";
}

// One line, as every failure; the command's --help says the rest.
int usage_error(const std::string& message) { return report_failure(Failure(FailureKind::usage, message)); }

// The command line read and the subcommand run: the subcommands run inside
// the parse, as its callbacks, and throw what stops them.
int parse_and_run(int argc, char** argv) {
  CommandOutcome outcome;
  const std::unique_ptr<CLI::App> velca = make_velca_app(outcome);
  CLI::App& app = *velca;
  std::vector<std::string> words(argv + 1, argv + argc);
  const bool quiet = take_quiet(app, words);
  std::string path;
  if (const std::optional<std::string> unknown = unknown_command(app, words, path))
    return usage_error("'" + *unknown + "' is not a command of " + path + " (" + path + " --help lists them)");
  outcome.run_options_ended = drop_end_of_run_options(app, words);
  if (quiet) words.insert(words.begin(), "--quiet");
  std::vector<std::string> reversed(words.rbegin(), words.rend());  // CLI11 takes its words last first
  try {
    app.parse(reversed);
  } catch (const CLI::Success& done) {
    // Through stdout, whose failed writes are reported with their reason (std::cout is another stream).
    std::ostringstream out;
    const int code = app.exit(done, out);
    std::fputs(out.str().c_str(), stdout);
    return code;
  } catch (const CLI::ExtrasError& error) {
    const std::string what = error.what();  // "The following argument(s) was not expected: WORDS"
    const std::string words = what.substr(what.find(": ") + 2);
    return usage_error("'" + words + "' is not an option or argument of " + command_path(app));
  } catch (const CLI::ArgumentMismatch& error) {
    return usage_error(said_of_mismatch(error.what()));
  } catch (const CLI::ParseError& error) {
    return usage_error(error.what());
  }
  if (app.get_subcommands().empty()) std::fputs(app.help().c_str(), stdout);
  return outcome.status;
}

}  // namespace

// The one place where a failure of any subcommand is reported, whatever was
// thrown (a Failure, or a filesystem, stream or memory error from below).
int velca_command(int argc, char** argv) {
  try {
    return parse_and_run(argc, argv);
  } catch (...) {
    return report_failure(current_failure());
  }
}

}  // namespace frontend
