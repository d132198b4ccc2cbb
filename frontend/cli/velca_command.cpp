#include "cli/velca_command.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/help_format.hpp"
#include "files/failure.hpp"
#include "files/version.hpp"

namespace frontend {
namespace {

bool is_option(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

bool has_commands(CLI::App& parent) {
  return !parent.get_subcommands([](CLI::App*) { return true; }).empty();
}

CLI::App* find_command(CLI::App& parent, const std::string& name) {
  for (CLI::App* command : parent.get_subcommands([](CLI::App*) { return true; }))
    if (command->check_name(name)) return command;
  return nullptr;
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
    CLI::App* next = find_command(*command, word);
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
  CLI::App* run = find_command(app, "run");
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

void add_help_command(CLI::App& app) {
  auto topic = std::make_shared<std::vector<std::string>>();
  CLI::App* help = app.add_subcommand("help", "List the commands, or show one command's help");
  help->add_option("COMMAND", *topic, "The command to explain (velca help pattern new)");
  help->callback([&app, topic] {
    CLI::App* command = &app;
    std::string path = app.get_name();
    for (const std::string& word : *topic) {
      command = find_command(*command, word);
      if (!command) throw CLI::ValidationError("help", "no command named '" + word + "' in " + path);
      path += " " + word;
    }
    std::fputs(command->get_formatter()->make_help(command, path, CLI::AppFormatMode::Normal).c_str(), stdout);
  });
}

void name_commands_group(CLI::App& parent) {
  for (CLI::App* command : parent.get_subcommands([](CLI::App*) { return true; })) {
    command->group("Commands");
    name_commands_group(*command);
  }
}

// One line, as every failure; the command's --help says the rest.
int usage_error(const std::string& message) { return report_failure(Failure(FailureKind::usage, message)); }

// The command line read and the subcommand run: the subcommands run inside
// the parse, as its callbacks, and throw what stops them.
int parse_and_run(int argc, char** argv) {
  CLI::App app{"Velca: a PC-9801 with MS-DOS for the screen-dissolve programs wipemake and wipeplay", "velca"};
  app.formatter(std::make_shared<HelpFormat>());
  app.set_version_flag("--version", std::string("velca ") + velca_version(), "Print the version and exit");
  app.set_help_all_flag("--help-all", "Print the help of every command and exit");
  app.require_subcommand(0, 1);
  int status = 0;
  bool run_options_ended = false;
  add_run_command(app, status, run_options_ended);
  add_reset_command(app, status);
  add_dump_command(app, status);
  add_picture_command(app, status);
  add_screenshot_command(app, status);
  add_demo_command(app, status);
  add_show_command(app, status);
  add_pattern_command(app, status);
  add_help_command(app);
  name_commands_group(app);
  app.footer("'velca COMMAND --help' (or 'velca help COMMAND') shows a command's options.\n"
             "wipeplay and wipemake run the programs on your default machine: 'wipeplay --help'.");

  std::vector<std::string> words(argv + 1, argv + argc);
  std::string path;
  if (const std::optional<std::string> unknown = unknown_command(app, words, path))
    return usage_error("'" + *unknown + "' is not a command of " + path + " (" + path + " --help lists them)");
  run_options_ended = drop_end_of_run_options(app, words);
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
  } catch (const CLI::ParseError& error) {
    return usage_error(error.what());
  }
  if (app.get_subcommands().empty()) std::fputs(app.help().c_str(), stdout);
  return status;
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
