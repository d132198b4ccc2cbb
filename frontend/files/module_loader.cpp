#include "files/module_loader.hpp"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/failure.hpp"
#include "files/version.hpp"

namespace frontend {

const ModuleHead& load_module(const std::string& name, const std::string& from_bin, const char* entry, int interface) {
  const std::string cannot_load = "cannot load the " + name;
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw Failure(FailureKind::machine, cannot_load, "/proc/self/exe: " + error.message());
  const std::string path = (executable.parent_path() / from_bin).lexically_normal().string();
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw Failure(FailureKind::machine, cannot_load, ::dlerror());
  auto* const table = reinterpret_cast<const ModuleHead* (*)()>(::dlsym(handle, entry));
  if (!table) throw Failure(FailureKind::machine, cannot_load, path + " is not Velca's " + name + " module");
  const ModuleHead* module = table();
  if (module->interface != interface || std::strcmp(module->version, velca_version()) != 0)
    throw Failure(FailureKind::machine, cannot_load,
                  path + " comes from another build (version " + module->version + ", interface " +
                      std::to_string(module->interface) + "; this is " + velca_version() + ", interface " +
                      std::to_string(interface) + ")");
  return *module;
}

}  // namespace frontend
