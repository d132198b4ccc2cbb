#include "window/window_host.hpp"
#include "window/window_module.hpp"

namespace frontend {
namespace {

std::unique_ptr<WindowedHost> make_host(const WindowHostOptions& options, HeadlessHost& headless) {
  return std::make_unique<WindowHost>(options, headless);
}

// The version is this build's own, compiled in here: every other function the
// module calls comes from the executable that loaded it.
constexpr WindowModule kModule{kWindowModuleInterface, VELCA_VERSION, make_host};

}  // namespace
}  // namespace frontend

extern "C" const frontend::WindowModule* velca_window_module() { return &frontend::kModule; }
