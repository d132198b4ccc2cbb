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
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s (velca) %s\n", program, velca_version());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  RunOptions options;
  try {
    options.state_path = default_state_path();
  } catch (const StateError& error) {
    std::fprintf(stderr, "velca: %s\n", error.what());
    return kExitMachineFailure;
  }
  options.program = program;
  options.window = true;
  options.arguments.assign(argv + 1, argv + argc);
  return run_program(options);
}

}  // namespace frontend
