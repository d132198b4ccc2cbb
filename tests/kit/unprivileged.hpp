// For the tests whose point is a permission that binds the user (a
// write-protected file, a read-only folder): root is bound by none, so as
// root they run as nobody (65534), which every Debian system has. As any
// other user they run as that user.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/command.hpp"

namespace testing_support {

inline constexpr uid_t kUnprivilegedUser = 65534;

inline bool running_as_root() { return ::geteuid() == 0; }

// Gives `folder` and everything in it to the unprivileged user (as root).
inline void give_to_unprivileged(const std::filesystem::path& folder) {
  if (!running_as_root()) return;
  ::lchown(folder.c_str(), kUnprivilegedUser, kUnprivilegedUser);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    ::lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedUser);
}

// A shell command line run as the unprivileged user (as root), through
// setpriv; the user's own otherwise.
inline std::string as_unprivileged(const std::string& command_line) {
  if (!running_as_root()) return command_line;
  std::string quoted = "'";
  for (const char c : command_line) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "setpriv --reuid=" + std::to_string(kUnprivilegedUser) + " --regid=" + std::to_string(kUnprivilegedUser) +
         " --clear-groups sh -c " + quoted + "'";
}

// Whether such a user can be had: always but for a root that may not change
// its user (a container without the capability).
inline bool unprivileged_user_available() {
  static const bool available = !running_as_root() || run_command(as_unprivileged("true")).status == 0;
  return available;
}

// An executable the unprivileged user may run: the build's own where every
// folder on the way lets it through, else a copy in a folder of its own (a
// program that needs no window and no bundled data runs the same from there).
inline std::string unprivileged_bin(const char* program) {
  const std::string built = bin(program);
  if (!running_as_root() || run_command(as_unprivileged("test -x " + built)).status == 0) return built;
  // Removed when the test program ends.
  static const struct CopyFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("velca-unprivileged-bin-" + std::to_string(::getpid()));
    CopyFolder() {
      std::filesystem::create_directories(path);
      std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_exec);
    }
    ~CopyFolder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  const std::filesystem::path copy = folder.path / program;
  std::filesystem::copy_file(built, copy, std::filesystem::copy_options::overwrite_existing);
  return copy.string();
}

// The process itself as the unprivileged user for a scope (as root): its
// effective user and group, which file permissions are checked against.
class UnprivilegedScope {
 public:
  UnprivilegedScope() {
    if (!running_as_root()) return;
    entered_ = ::setegid(kUnprivilegedUser) == 0 && ::seteuid(kUnprivilegedUser) == 0;
  }
  ~UnprivilegedScope() {
    if (!entered_) return;
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  }
  UnprivilegedScope(const UnprivilegedScope&) = delete;
  UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
  // Whether the permissions now bind: not root, or root turned nobody.
  bool bound() const { return !running_as_root() || entered_; }

 private:
  bool entered_ = false;
};

}  // namespace testing_support
