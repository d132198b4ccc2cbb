#include "app/program_command.hpp"

#include <cstdio>

#include "files/failure.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"

namespace frontend {

int run_program_command(const char* program, int argc, char** argv) {
  RunOptions options;
  try {
    options.state_path = default_state_path();
  } catch (const StateError& error) {
    std::fprintf(stderr, "velca: %s\n", error.what());
    return kExitMachineFailure;
  } catch (const Failure& error) {
    std::fprintf(stderr, "velca: %s\n", error.what());
    return exit_status(error.kind());
  }
  options.program = program;
  options.window = true;
  options.arguments.assign(argv + 1, argv + argc);
  return run_program(options);
}

}  // namespace frontend
