#include "files/module_loader.hpp"

#include <dlfcn.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
    refuse(why);
  }
  auto* const table = reinterpret_cast<const void* (*)()>(::dlsym(handle, entry));
  if (!table) refuse(shown + " is not Velca's " + name + " module (it has no entry point)");
  return table();
}

}  // namespace frontend
