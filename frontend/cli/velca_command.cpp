#include "cli/velca_command.hpp"

#include <CLI/CLI.hpp>

#include "cli/commands.hpp"

namespace frontend {

int velca_command(int argc, char** argv) {
  CLI::App app{"Velca: a PC-9801 with MS-DOS for the screen-dissolve programs wipemake and wipeplay"};
  app.require_subcommand(1);
  int status = 0;
  add_run_command(app, status);
  add_reset_command(app, status);
  add_dump_command(app, status);
  add_picture_command(app, status);
  add_screenshot_command(app, status);
  add_demo_command(app, status);
  add_show_command(app, status);
  add_pattern_command(app, status);
  CLI11_PARSE(app, argc, argv);
  return status;
}

}  // namespace frontend
