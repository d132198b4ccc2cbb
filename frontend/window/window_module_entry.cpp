#include "window/window_host.hpp"
#include "window/window_module.hpp"

namespace frontend {
namespace {

std::unique_ptr<WindowedHost> make_host(const WindowHostOptions& options, HeadlessHost& headless) {
  return std::make_unique<WindowHost>(options, headless);
}

// Every function the module calls but this one comes from the executable
// that loaded it; the build that made the module is in its note.
constexpr WindowModule kModule{make_host};

}  // namespace
}  // namespace frontend

extern "C" const frontend::WindowModule* velca_window_module() { return &frontend::kModule; }
