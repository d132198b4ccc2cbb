// The whole velca command line as one tree of CLI11 commands: the tree that a
// run parses, and the one that the manual page and the completion script are
// written from, so that a command or option added here appears in all three.
#pragma once
#include <CLI/CLI.hpp>
#include <memory>
#include <string>

namespace frontend {

// What the commands' callbacks leave behind as they run.
struct CommandOutcome {
  int status = 0;
  bool run_options_ended = false;  // a `--` ended run's options: PROGRAM may start with `-`
};

// The application with every command, option and help text on it; the
// callbacks write into `outcome`, which must outlive the application.
std::unique_ptr<CLI::App> make_velca_app(CommandOutcome& outcome);

// The command of that name (or alias) right below `parent`, or null.
CLI::App* subcommand_named(CLI::App& parent, const std::string& name);

}  // namespace frontend
