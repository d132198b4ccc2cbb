#include "state/state_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/display_name.hpp"
#include "files/output_file.hpp"
#include "files/owned_links.hpp"
#include "state/state_limits.hpp"

namespace frontend {
namespace {

std::string describe(const std::filesystem::path& path, const std::string& what) {
  return display_name(path) + ": " + what;
}

// The largest file that can be a machine state: its header, the payload of
// a state as this Velca writes it, its checksum, and room to spare so that a
// state of the wrong size is still told apart from a file far too long.
size_t most_state_bytes() {
  static const size_t most = encode_state(pc98::MachineState{}).size() + 4096;
  return most;
}

// Where the state's symbolic links lead (links of other users refused).
std::filesystem::path resolved_state(const std::filesystem::path& path) {
  LinkEnd end;
  if (const int error = follow_owned_links(path, end))
    throw Failure(FailureKind::machine, describe(path, std::string("cannot follow the state's link: ") + std::strerror(error)));
  return end.path;
}

std::string system_error_text() { return std::strerror(errno); }

void ensure_directory(const std::filesystem::path& path) {
  const std::filesystem::path directory = path.parent_path();
  if (directory.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw StateError(describe(directory, "cannot create the state directory: " + error.message()));
}

}  // namespace

std::filesystem::path default_state_path() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "velca" / "machine.state";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) throw StateError("neither XDG_STATE_HOME nor HOME is set; name a state file with --state");
  return std::filesystem::path(home) / ".local" / "state" / "velca" / "machine.state";
}

StateLock::StateLock(const std::filesystem::path& state_path) {
  ensure_directory(state_path);
  // The lock belongs to the file the path leads to, so that two names of one
  // state share it; a link planted at the lock's name is not followed.
  const std::filesystem::path lock_path = resolved_state(state_path).string() + ".lock";
  descriptor_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (descriptor_ < 0) throw StateError(describe(lock_path, "cannot open the lock file: " + system_error_text()));
  struct stat found;
  if (::fstat(descriptor_, &found) != 0 || !S_ISREG(found.st_mode)) {
    ::close(descriptor_);
    descriptor_ = -1;
    throw Failure(FailureKind::machine, describe(lock_path, "cannot open the lock file: not a regular file"));
  }
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    const std::string reason = system_error_text();
    ::close(descriptor_);
    descriptor_ = -1;
    if (busy) throw StateError(describe(state_path, "busy: another program is running on this machine"));
    throw StateError(describe(lock_path, "cannot lock: " + reason));
  }
}

StateLock::~StateLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::unique_ptr<pc98::MachineState> load_state(const std::filesystem::path& path) {
  const int descriptor = ::open(resolved_state(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    if (errno == ENOENT) return nullptr;
    throw StateError(describe(path, "cannot read the machine state: " + system_error_text()));
  }
  struct stat found;
  if (::fstat(descriptor, &found) != 0 || !S_ISREG(found.st_mode)) {
    ::close(descriptor);
    throw Failure(FailureKind::machine, describe(path, "not a machine state: not a regular file"));
  }
  // One read of at most one byte more than a state can hold.
  std::vector<uint8_t> bytes(most_state_bytes() + 1);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read = ::read(descriptor, bytes.data() + got, bytes.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      const std::string reason = system_error_text();
      ::close(descriptor);
      throw Failure(FailureKind::machine, describe(path, "cannot read the machine state: " + reason));
    }
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  ::close(descriptor);
  if (got > most_state_bytes()) throw Failure(FailureKind::machine, describe(path, "not a machine state: far too long for one"));
  bytes.resize(got);
  try {
    std::unique_ptr<pc98::MachineState> state = decode_state(bytes);
    check_runnable(*state);
    return state;
  } catch (const StateError& error) {
    throw Failure(FailureKind::machine, describe(path, error.what()));
  } catch (const Failure& error) {
    throw Failure(FailureKind::machine, describe(path, error.what()));
  }
}

void save_state(const std::filesystem::path& path, const pc98::MachineState& state) {
  ensure_directory(path);
  OutputFile file(path, FailureKind::machine, "cannot save the machine state");
  file.write(encode_state(state));
  file.commit();
}

}  // namespace frontend
