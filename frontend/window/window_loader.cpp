#include "window/window_loader.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/path_resolver.hpp"
#include "files/version.hpp"
#include "window/elf_note.hpp"
#include "window_build_identity.hpp"

namespace frontend {
namespace {

constexpr const char* kCannotLoad = "cannot load the window";

[[noreturn]] void refuse(const std::string& why) { throw Failure(FailureKind::machine, kCannotLoad, why); }

// Beside the executable that runs: the real one, as the system names it
// once every link to it is followed, never a link's own folder.
std::filesystem::path module_path() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) refuse("/proc/self/exe: " + error.message());
  return (executable.parent_path() / VELCA_WINDOW_MODULE_FROM_BIN).lexically_normal();
}

std::string this_build() {
  return std::string(velca_version()) + " " + std::to_string(kWindowModuleInterface) + " " + VELCA_WINDOW_BUILD_IDENTITY;
}

// "version 1.0, interface 3, build 0123…" for a note's text.
std::string described(const std::string& identity) {
  std::istringstream words(identity);
  std::string version, interface, build;
  words >> version >> interface >> build;
  return "version " + version + ", interface " + interface + ", build " + build;
}

const WindowModule& load() {
  const std::filesystem::path path = module_path();
  const std::string shown = display_name(path);
  // Through the resolver, and a regular file only: a FIFO of that name is
  // refused without waiting on it.
  const ReadableFile file = open_regular_file(path);
  if (!file.descriptor.valid()) refuse(shown + ": " + file.reason);
  if (file.status.st_uid != ::geteuid() && file.status.st_uid != 0) refuse(shown + " belongs to another user");
  if (file.status.st_mode & S_IWOTH) refuse(shown + " may be written by every user");
  // Its identity read from the file itself, before any of its code (its
  // constructors among it) runs.
  std::string problem;
  const std::optional<std::string> identity =
      read_elf_note(file.descriptor.get(), kWindowNoteOwner, kWindowNoteType, problem);
  if (!identity) refuse(shown + " is not Velca's window module" + (problem.empty() ? "" : " (" + problem + ")"));
  if (*identity != this_build())
    refuse(shown + " comes from another build (" + described(*identity) + "; this is " + described(this_build()) + ")");
  // The very file that was checked, by its descriptor: nothing put at its
  // name since is loaded. Every name the module takes from the executable is
  // bound now, so that a mismatch fails here and never halfway through a run.
  const std::string checked = "/proc/self/fd/" + std::to_string(file.descriptor.get());
  void* handle = ::dlopen(checked.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::string why = ::dlerror();
    if (why.rfind(checked, 0) == 0) why.replace(0, checked.size(), shown);
    refuse(why);
  }
  auto* const entry = reinterpret_cast<const WindowModule* (*)()>(::dlsym(handle, "velca_window_module"));
  if (!entry) refuse(shown + " is not Velca's window module (it has no entry point)");
  return *entry();
}

}  // namespace

const WindowModule& window_module() {
  static const WindowModule& module = load();  // a failure is thrown again at the next call
  return module;
}

}  // namespace frontend
