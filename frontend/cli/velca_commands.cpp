#include "cli/velca_commands.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/help_format.hpp"
#include "files/failure.hpp"
#include "files/version.hpp"

namespace frontend {
namespace {

void add_help_command(CLI::App& app) {
  auto topic = std::make_shared<std::vector<std::string>>();
  CLI::App* help = app.add_subcommand("help", "List the commands, or show one command's help");
  help->add_option("COMMAND", *topic, "The command to explain (velca help pattern new)");
  help->callback([&app, topic] {
    CLI::App* command = &app;
    std::string path = app.get_name();
    for (const std::string& word : *topic) {
      command = subcommand_named(*command, word);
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

}  // namespace

CLI::App* subcommand_named(CLI::App& parent, const std::string& name) {
  for (CLI::App* command : parent.get_subcommands([](CLI::App*) { return true; }))
    if (command->check_name(name)) return command;
  return nullptr;
}

std::unique_ptr<CLI::App> make_velca_app(CommandOutcome& outcome) {
  auto app = std::make_unique<CLI::App>(
      "Velca: a PC-9801 with MS-DOS for the screen-dissolve programs wipemake and wipeplay", "velca");
  app->formatter(std::make_shared<HelpFormat>());
  app->set_version_flag("--version", std::string("velca ") + velca_version(), "Print the version and exit");
  app->set_help_all_flag("--help-all", "Print the help of every command and exit");
  app->add_flag_function("-q,--quiet", [](int64_t) { set_quiet(true); },
                         "Say nothing but failures and warnings: no progress line and no informational lines "
                         "(files written, recordings started); taken wherever it stands before a program's own "
                         "words");
  app->require_subcommand(0, 1);
  int& status = outcome.status;
  add_run_command(*app, status, outcome.run_options_ended);
  add_reset_command(*app, status);
  add_dump_command(*app, status);
  add_picture_command(*app, status);
  add_screenshot_command(*app, status);
  add_demo_command(*app, status);
  add_show_command(*app, status);
  add_pattern_command(*app, status);
  add_help_command(*app);
  name_commands_group(*app);
  app->footer("'velca COMMAND --help' (or 'velca help COMMAND') shows a command's options.\n"
              "wipeplay and wipemake run the programs on your default machine: 'wipeplay --help'.");
  return app;
}

}  // namespace frontend
