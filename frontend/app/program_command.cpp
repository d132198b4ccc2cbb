#include "app/program_command.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/program_help.hpp"
#include "files/failure.hpp"
#include "files/version.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"

namespace frontend {

int run_program_command(const char* program, int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(program_help(program).c_str(), stdout);
    return 0;  // a failed write is reported as the command ends
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s (velca) %s\n", program, velca_version());
    return 0;
  }
  try {
    RunOptions options;
    options.state_path = default_state_path();
    options.program = program;
    options.window = true;
    options.arguments.assign(argv + 1, argv + argc);
    return run_program(options);
  } catch (...) {
    return report_failure(current_failure());
  }
}

}  // namespace frontend
