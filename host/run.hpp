// Running one program on the machine kept in a state file.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

inline constexpr int kExitMachineFailure = 125;

struct RunOptions {
  std::filesystem::path state_path;
  bool real_time = false;
  std::optional<std::filesystem::path> trace_path;
  std::optional<std::filesystem::path> mouse_script;  // none: no mouse driver
  std::optional<std::filesystem::path> screenshot_path;  // what the monitor shows at the end, as PNG
  std::optional<std::filesystem::path> record_path;      // what it showed during the run, as GIF
  bool record_loop = false;                              // the GIF plays forever instead of once
  // A program entry not in the installed list (the demo's); `program` is then only its name.
  int (*entry)(int argc, char* argv[]) = nullptr;
  std::string program;
  std::vector<std::string> arguments;  // the program's own command line, untouched
};

// Locks and loads the state (a missing file is a freshly booted machine),
// runs the program to its end, saves the state and returns the program's exit
// status. A failure of the machine itself (a bad or busy state, an unknown
// program, a malformed mouse script, a recording or screenshot that cannot
// be written) is reported as "velca: ..." on standard error and gives 125.
int run_program(const RunOptions& options);

}  // namespace host
