#include "files/module_loader.hpp"

#include <dlfcn.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

#include "build_identity.hpp"
#include "files/display_name.hpp"
#include "files/elf_note.hpp"
#include "files/failure.hpp"
#include "files/path_resolver.hpp"

namespace frontend {
namespace {

// "version 1.0, interface 3, build 0123…" for a note's text.
std::string described(const std::string& note) {
  std::istringstream words(note);
  std::string version, interface, build;
  words >> version >> interface >> build;
  return "version " + version + ", interface " + interface + ", build " + build;
}

// The group's name, when the file's group is another than its owner's own:
// the group named after the owner that is the owner's first group and lists
// no other member (as a system that gives each user a group of their own
// makes it, and a umask of 002 then leaves the user's files writable by it).
std::optional<std::string> shared_group(const struct stat& status) {
  const passwd* owner = ::getpwuid(status.st_uid);
  const std::string owner_name = owner ? owner->pw_name : "";
  const bool owners_first = owner && owner->pw_gid == status.st_gid;
  const group* found = ::getgrgid(status.st_gid);
  if (!found) return std::to_string(status.st_gid);
  bool alone = owners_first && owner_name == found->gr_name;
  for (char** member = found->gr_mem; alone && *member; ++member) alone = owner_name == *member;
  if (alone) return std::nullopt;
  return std::string(found->gr_name);
}

// Debian's name for the package of the shared library `soname`: its name and
// version, with a hyphen between them when the name ends in a digit, in
// lower case (libavcodec.so.59: libavcodec59; libSDL2-2.0.so.0:
// libsdl2-2.0-0). None for a name without a version.
std::optional<std::string> debian_package(const std::string& soname) {
  const size_t so = soname.find(".so.");
  if (so == std::string::npos || so == 0 || so + 4 == soname.size()) return std::nullopt;
  std::string package = soname.substr(0, so);
  if (std::isdigit(static_cast<unsigned char>(package.back()))) package += '-';
  package += soname.substr(so + 4);
  for (char& c : package) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return package;
}

// What the loader says when a library that the module needs is not installed
// ("LIB: cannot open shared object file: ..."): which, and what to install.
std::string with_install_hint(const std::string& why, const std::string& name) {
  const size_t missing = why.find(": cannot open shared object file");
  if (missing == std::string::npos) return why;
  const size_t before = missing == 0 ? std::string::npos : why.rfind(": ", missing - 1);
  const size_t start = before == std::string::npos ? 0 : before + 2;
  const std::string library = why.substr(start, missing - start);
  const std::optional<std::string> package = debian_package(library);
  return why + " (the " + name + " needs it: " + (package ? "on Debian, apt install " + *package : "install it") + ")";
}

}  // namespace

const void* load_module(const std::string& name, const std::string& from_bin, const char* entry, int interface) {
  const std::string cannot_load = "cannot load the " + name;
  const auto refuse = [&](const std::string& why) { throw Failure(FailureKind::machine, cannot_load, why); };
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) refuse("/proc/self/exe: " + error.message());
  const std::filesystem::path path = (executable.parent_path() / from_bin).lexically_normal();
  const std::string shown = display_name(path);
  // A regular file only: a FIFO of that name is refused without waiting on it.
  const ReadableFile file = open_regular_file(path);
  if (!file.descriptor.valid()) refuse(shown + ": " + file.reason);
  if (file.status.st_uid != ::geteuid() && file.status.st_uid != 0) refuse(shown + " belongs to another user");
  if (file.status.st_mode & S_IWOTH) refuse(shown + " may be written by every user");
  if (file.status.st_mode & S_IWGRP)
    if (const std::optional<std::string> group = shared_group(file.status))
      refuse(shown + " may be written by its group, " + *group + ", which other users may be in");
  std::string problem;
  const std::optional<std::string> note = read_elf_note(file.descriptor.get(), kModuleNoteOwner, kModuleNoteType, problem);
  const std::string this_build = VELCA_VERSION " " + std::to_string(interface) + " " VELCA_BUILD_IDENTITY;
  if (!note) refuse(shown + " is not Velca's " + name + " module" + (problem.empty() ? "" : " (" + problem + ")"));
  if (*note != this_build)
    refuse(shown + " comes from another build (" + described(*note) + "; this is " + described(this_build) + ")");
  // The very file that was checked, by its descriptor: nothing put at its
  // name since is loaded.
  const std::string checked = "/proc/self/fd/" + std::to_string(file.descriptor.get());
  void* handle = ::dlopen(checked.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::string why = ::dlerror();
    if (why.rfind(checked, 0) == 0) why.replace(0, checked.size(), shown);
    refuse(with_install_hint(why, name));
  }
  auto* const table = reinterpret_cast<const void* (*)()>(::dlsym(handle, entry));
  if (!table) refuse(shown + " is not Velca's " + name + " module (it has no entry point)");
  return table();
}

}  // namespace frontend
