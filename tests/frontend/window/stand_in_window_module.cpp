// Stand-ins for the window module in the loader's tests: one that a build of
// another version made (its table says so), and, built without the entry
// point, a shared library that is no window module at all.
#include "window/window_module.hpp"

#ifdef VELCA_STAND_IN_ENTRY
extern "C" const frontend::WindowModule* velca_window_module() {
  static const frontend::WindowModule other_build{frontend::kWindowModuleInterface + 1, "0.0.0", nullptr};
  return &other_build;
}
#else
extern "C" int velca_not_a_window_module() { return 0; }
#endif
