#include "state/state_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "pc98/boot.hpp"

namespace frontend {
namespace {

std::string describe(const std::filesystem::path& path, const std::string& what) {
  return path.string() + ": " + what;
}

std::string system_error_text() { return std::strerror(errno); }

void ensure_directory(const std::filesystem::path& path) {
  const std::filesystem::path directory = path.parent_path();
  if (directory.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw StateError(describe(directory, "cannot create the state directory: " + error.message()));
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
  const std::filesystem::path lock_path = state_path.string() + ".lock";
  descriptor_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor_ < 0) throw StateError(describe(lock_path, "cannot open the lock file: " + system_error_text()));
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
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (!std::filesystem::exists(path)) return nullptr;
    throw StateError(describe(path, "cannot read the machine state: " + system_error_text()));
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw StateError(describe(path, "cannot read the machine state"));
  try {
    return decode_state(bytes);
  } catch (const StateError& error) {
    throw StateError(describe(path, error.what()));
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
  if (descriptor < 0) throw StateError(describe(path, "cannot save the machine state: " + system_error_text()));
  ::fchmod(descriptor, 0644);
  const bool written = write_all(descriptor, bytes.data(), bytes.size()) && ::fsync(descriptor) == 0;
  const std::string reason = system_error_text();
  const bool closed = ::close(descriptor) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = written && closed ? system_error_text() : reason;
    ::unlink(temporary.c_str());
    throw StateError(describe(path, "cannot save the machine state: " + why));
  }
}

}  // namespace frontend
