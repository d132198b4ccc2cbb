#include "app/program_command.hpp"

#include "files/failure.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"

namespace frontend {

int run_program_command(const char* program, int argc, char** argv) {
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
