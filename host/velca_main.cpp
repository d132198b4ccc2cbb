// velca: the machine's front panel: run programs on it, reset it, look inside.
#include <CLI/CLI.hpp>

#include "commands.hpp"

int main(int argc, char** argv) {
  CLI::App app{"Velca: a PC-9801 with MS-DOS for the screen-dissolve programs wipemake and wipeplay"};
  app.require_subcommand(1);
  int status = 0;
  host::add_run_command(app, status);
  host::add_reset_command(app, status);
  host::add_dump_command(app, status);
  host::add_picture_command(app, status);
  host::add_screenshot_command(app, status);
  host::add_demo_command(app, status);
  host::add_show_command(app, status);
  host::add_pattern_command(app, status);
  CLI11_PARSE(app, argc, argv);
  return status;
}
