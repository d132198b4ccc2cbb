// Stand-ins for the window module in the loader's tests: one that another
// build of this very version made (its note says so: same version and
// interface, another build identity), and, built without a note or an entry
// point, a shared library that is no window module at all. Each says so when
// its constructor runs, which the loader must never let happen.
#include <unistd.h>

#include "files/module_loader.hpp"
#include "window/window_module.hpp"

namespace {

__attribute__((constructor)) void announce() {
  static const char kSaid[] = "a stand-in's constructor ran\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
}

}  // namespace

#ifdef VELCA_STAND_IN_ENTRY
VELCA_MODULE_NOTE(VELCA_VERSION " " VELCA_MODULE_STRING(VELCA_WINDOW_MODULE_INTERFACE) " another-build");

extern "C" const frontend::WindowModule* velca_window_module() {
  static const frontend::WindowModule other_build{nullptr};
  return &other_build;
}
#else
extern "C" int velca_not_a_window_module() { return 0; }
#endif
