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

#include "files/failure.hpp"
#include "files/whole_file.hpp"
#include "pc98/boot.hpp"

namespace frontend {
namespace {

std::string system_error_text() { return std::strerror(errno); }

void ensure_directory(const std::filesystem::path& path) {
  const std::filesystem::path directory = path.parent_path();
  if (directory.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error)
    throw Failure(FailureKind::machine, directory.string(), "cannot create the state directory: " + error.message());
}

// Writes all bytes to a descriptor, retrying short writes.
bool write_all(int descriptor, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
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

StateLock::StateLock(const std::filesystem::path& state_path) {
  ensure_directory(state_path);
  const std::filesystem::path lock_path = state_path.string() + ".lock";
  descriptor_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor_ < 0)
    throw Failure(FailureKind::machine, lock_path.string(), "cannot open the lock file: " + system_error_text());
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    const std::string reason = system_error_text();
    ::close(descriptor_);
    descriptor_ = -1;
    if (busy)
      throw Failure(FailureKind::machine, state_path.string(), "busy: another program is running on this machine");
    throw Failure(FailureKind::machine, lock_path.string(), "cannot lock: " + reason);
  }
}

StateLock::~StateLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::unique_ptr<pc98::MachineState> load_state(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = read_whole_file_if_present(path, kStateRead);
  if (!bytes) return nullptr;
  try {
    return decode_state(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
  } catch (const Failure& error) {
    throw Failure(FailureKind::machine, path.string(), error.what());
  }
}

std::unique_ptr<pc98::MachineState> load_or_boot_state(const std::filesystem::path& path) {
  std::unique_ptr<pc98::MachineState> state = load_state(path);
  return state ? std::move(state) : pc98::boot_state(pc98::ColourMode::colour16);
}

void save_state(const std::filesystem::path& path, const pc98::MachineState& state) {
  ensure_directory(path);
  const std::vector<uint8_t> bytes = encode_state(state);
  std::string temporary = path.string() + ".XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0)
    throw Failure(FailureKind::machine, path.string(), "cannot save the machine state: " + system_error_text());
  ::fchmod(descriptor, 0644);
  const bool written = write_all(descriptor, bytes.data(), bytes.size()) && ::fsync(descriptor) == 0;
  const std::string reason = system_error_text();
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = written && closed ? system_error_text() : reason;
    ::unlink(temporary.c_str());
    throw Failure(FailureKind::machine, path.string(), "cannot save the machine state: " + why);
  }
}

}  // namespace frontend
