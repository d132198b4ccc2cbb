// A window module of this very build that needs a shared library the system
// cannot find (libVelcaGone2.so.3, built beside it but on no search path of
// its), as the window's module needs SDL where SDL is not installed: the
// loader must name the library and what to install.
#include "window/window_module.hpp"

extern "C" int velca_gone_library_answer();

extern "C" const frontend::WindowModule* velca_window_module() {
  static const frontend::WindowModule never{nullptr};
  return velca_gone_library_answer() ? &never : nullptr;
}
