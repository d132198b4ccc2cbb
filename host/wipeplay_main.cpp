// wipeplay as a command of its own: the eraser on the user's machine, with
// exactly the arguments DOS would give it.
#include <cstdio>

#include "run.hpp"
#include "state_codec.hpp"
#include "state_file.hpp"

int main(int argc, char** argv) {
  host::RunOptions options;
  try {
    options.state_path = host::default_state_path();
  } catch (const host::StateError& error) {
    std::fprintf(stderr, "velca: %s\n", error.what());
    return host::kExitMachineFailure;
  }
  options.program = "wipeplay";
  options.arguments.assign(argv + 1, argv + argc);
  return host::run_program(options);
}
