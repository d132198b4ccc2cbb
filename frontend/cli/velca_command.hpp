// The `velca` command line: its subcommands parsed and run.
#pragma once

namespace frontend {

// Returns the exit status of the subcommand that ran.
int velca_command(int argc, char** argv);

}  // namespace frontend
