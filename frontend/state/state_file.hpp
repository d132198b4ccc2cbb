// The machine state on disk: where it lives, the lock that keeps two programs
// off one state, loading, and the atomic save.
#pragma once
#include <filesystem>
#include <memory>

#include "pc98/machine_state.hpp"
#include "state/state_codec.hpp"

namespace frontend {

// $XDG_STATE_HOME/velca/machine.state, or ~/.local/state/velca/machine.state.
std::filesystem::path default_state_path();

// An advisory lock on "<state>.lock" beside the file the state's path leads
// to, for as long as it lives. Throws Failure (machine, "busy") when another
// program holds it, and refuses a state that is not a regular file (the
// command being said to read or to save it) before any lock is made.
class StateLock {
 public:
  enum class Use { read, save };
  explicit StateLock(const std::filesystem::path& state_path, Use use = Use::read);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

 private:
  int descriptor_ = -1;
};

// Where the lock of the state at `state_path` stands: "<state>.lock" beside
// the file the path leads to.
std::filesystem::path state_lock_path(const std::filesystem::path& state_path);

// The saved state, or nothing when no file exists (a freshly booted machine).
// A file that is not a valid state throws Failure (machine) and stays untouched.
std::unique_ptr<pc98::MachineState> load_state(const std::filesystem::path& path);

// The saved state, or a freshly booted 16-colour machine when no file exists:
// what every command that runs on or looks at a machine starts from.
std::unique_ptr<pc98::MachineState> load_or_boot_state(const std::filesystem::path& path);

// Saves through the one writer (files/output_file.hpp): a crash leaves either
// the old or the new state, never a mixture; a symbolic link to the state
// stays and the file it leads to is replaced.
void save_state(const std::filesystem::path& path, const pc98::MachineState& state);

}  // namespace frontend
