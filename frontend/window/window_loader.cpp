#include "window/window_loader.hpp"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "files/failure.hpp"
#include "files/version.hpp"

namespace frontend {
namespace {

constexpr const char* kCannotLoad = "cannot load the window";

std::filesystem::path module_path() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw Failure(FailureKind::machine, kCannotLoad, "/proc/self/exe: " + error.message());
  return (executable.parent_path() / VELCA_WINDOW_MODULE_FROM_BIN).lexically_normal();
}

const WindowModule& load() {
  const std::string path = module_path().string();
  // Every name the module takes from the executable is bound now, so that a
  // module of another build fails here and never halfway through a run.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw Failure(FailureKind::machine, kCannotLoad, ::dlerror());
  auto* const entry = reinterpret_cast<const WindowModule* (*)()>(::dlsym(handle, "velca_window_module"));
  if (!entry) throw Failure(FailureKind::machine, kCannotLoad, path + " is not Velca's window module");
  const WindowModule* module = entry();
  if (module->interface != kWindowModuleInterface || std::strcmp(module->version, velca_version()) != 0)
    throw Failure(FailureKind::machine, kCannotLoad,
                  path + " comes from another build (version " + module->version + ", interface " +
                      std::to_string(module->interface) + "; this is " + velca_version() + ", interface " +
                      std::to_string(kWindowModuleInterface) + ")");
  return *module;
}

}  // namespace

const WindowModule& window_module() {
  static const WindowModule& module = load();  // a failure is thrown again at the next call
  return module;
}

}  // namespace frontend
