#include "window/window_host.hpp"
#include "window/window_module.hpp"
#include "window_build_identity.hpp"

namespace frontend {
namespace {

std::unique_ptr<WindowedHost> make_host(const WindowHostOptions& options, HeadlessHost& headless) {
  return std::make_unique<WindowHost>(options, headless);
}

constexpr WindowModule kModule{make_host};

// This build's own version and identity, compiled in here: every other
// function the module calls comes from the executable that loaded it.
VELCA_WINDOW_NOTE(VELCA_VERSION " " VELCA_WINDOW_STRING(VELCA_WINDOW_MODULE_INTERFACE) " " VELCA_WINDOW_BUILD_IDENTITY);

}  // namespace
}  // namespace frontend

extern "C" const frontend::WindowModule* velca_window_module() { return &frontend::kModule; }
