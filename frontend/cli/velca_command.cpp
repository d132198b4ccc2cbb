#include "cli/velca_command.hpp"

#include <CLI/CLI.hpp>

#include "cli/commands.hpp"
#include "files/failure.hpp"

namespace frontend {

// The one place where a failure of any subcommand is reported: the
// subcommands run inside the parse, as its callbacks, and throw.
int velca_command(int argc, char** argv) {
  CLI::App app{"Velca: a PC-9801 with MS-DOS for the screen-dissolve programs wipemake and wipeplay"};
  try {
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
    app.parse(argc, argv);
    return status;
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);  // --help
    return report_failure(Failure(FailureKind::usage, error.what()));
  } catch (...) {
    return report_failure(current_failure());
  }
}

}  // namespace frontend
