#include "state/state_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "files/path_resolver.hpp"
#include "files/whole_file.hpp"
#include "pc98/boot.hpp"
#include "state/state_limits.hpp"

namespace frontend {
namespace {

std::string system_error_text() { return std::strerror(errno); }

// The lock's name beside the state's.
std::string lock_name_of(const std::string& state_name) { return state_name + ".lock"; }

// The state's folders made where missing (through the one resolver, as
// everything on the way to the state is reached), and the state's end.
PathEnd reach_state(const std::filesystem::path& path) {
  Resolution resolved = resolve_path(path, MissingFolders::made);
  if (resolved) return std::move(resolved.end);
  if (resolved.on_the_way && resolved.refusal.empty())
    throw Failure(FailureKind::machine, display_name(resolved.at), "cannot create the state directory: " + resolved.reason());
  throw Failure(FailureKind::machine, display_name(path), "cannot reach the machine state: " + resolved.reason());
}

// A state is about half a megabyte; a file far larger is not one and is not read.
constexpr WholeFileRead kStateRead{.max_bytes = 4 << 20, .kind = FailureKind::machine, .what = "the machine state"};

}  // namespace

std::filesystem::path default_state_path() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "velca" / "machine.state";
  const char* home = std::getenv("HOME");
  if (!home || !home[0])
    throw Failure(FailureKind::machine, "neither XDG_STATE_HOME nor HOME is set; name a state file with --state");
  return std::filesystem::path(home) / ".local" / "state" / "velca" / "machine.state";
}

std::filesystem::path state_lock_path(const std::filesystem::path& state_path) {
  const Resolution resolved = resolve_path(state_path);
  return lock_name_of((resolved ? resolved.end.shown : state_path).string());
}

StateLock::StateLock(const std::filesystem::path& state_path, Use use) {
  // The lock belongs to the file the path leads to, so that two names of one
  // state share it; it stands only beside a regular file (or where the state
  // is still to be made), and a link planted at the lock's name is not followed.
  const PathEnd state = reach_state(state_path);
  if (state.exists && !S_ISREG(state.status.st_mode))
    throw Failure(FailureKind::machine, display_name(state_path),
                  std::string(use == Use::read ? "cannot read" : "cannot save") + " the machine state: " +
                      (S_ISDIR(state.status.st_mode) ? std::strerror(EISDIR) : "not a regular file"));
  if (state.through_descriptor)
    throw Failure(FailureKind::machine, display_name(state_path),
                  "cannot lock the machine state: it names an open descriptor, beside which no lock can stand; name "
                  "the state's file");
  const std::string lock_name = lock_name_of(state.name);
  const std::string lock_shown = display_name(lock_name_of(state.shown.string()));
  descriptor_ = ::openat(state.folder.get(), lock_name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (descriptor_ < 0) throw Failure(FailureKind::machine, lock_shown, "cannot open the lock file: " + system_error_text());
  struct stat found;
  if (::fstat(descriptor_, &found) != 0 || !S_ISREG(found.st_mode)) {
    ::close(descriptor_);
    descriptor_ = -1;
    throw Failure(FailureKind::machine, lock_shown, "cannot open the lock file: not a regular file");
  }
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    const std::string reason = system_error_text();
    ::close(descriptor_);
    descriptor_ = -1;
    if (busy)
      throw Failure(FailureKind::machine, display_name(state_path), "busy: another program is running on this machine");
    throw Failure(FailureKind::machine, lock_shown, "cannot lock: " + reason);
  }
}

StateLock::~StateLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::unique_ptr<pc98::MachineState> load_state(const std::filesystem::path& path) {
  std::optional<WholeFileReader> file = open_whole_file(path, kStateRead, true);
  if (!file) return nullptr;
  // A failure to read names the file already; a fault of its bytes gets its name here.
  bool reading = false;
  const auto read = [&](std::span<uint8_t> into) {
    reading = true;
    const size_t count = file->read(into);
    reading = false;
    return count;
  };
  try {
    std::unique_ptr<pc98::MachineState> state = read_state(file->size(), read);
    check_runnable(*state);
    return state;
  } catch (const Failure& error) {
    if (reading) throw;
    throw Failure(FailureKind::machine, display_name(path), error.what());
  }
}

std::unique_ptr<pc98::MachineState> load_or_boot_state(const std::filesystem::path& path) {
  std::unique_ptr<pc98::MachineState> state = load_state(path);
  return state ? std::move(state) : pc98::boot_state(pc98::ColourMode::colour16);
}

void save_state(const std::filesystem::path& path, const pc98::MachineState& state) {
  // Nothing is saved that would not load again.
  try {
    check_runnable(state);
  } catch (const Failure& failure) {
    throw Failure(FailureKind::machine, display_name(path), std::string("cannot save the machine state: ") + failure.what());
  }
  reach_state(path);
  OutputFile file(path, FailureKind::machine, "cannot save the machine state");
  file.write(EncodedState(state).pieces());
  file.commit();
}

}  // namespace frontend
