// Loads the window module (window_module.hpp) once per process, from the
// place the build and the install both give it: beside bin/, in
// lib/velca/window.so (under the install's own library folder).
#pragma once
#include "window/window_module.hpp"

namespace frontend {

// The module, loaded at the first call and kept for the process. A module
// that is missing, cannot load (a broken file, a name the executable does not
// have) or comes from another build throws Failure of the machine kind.
const WindowModule& window_module();

}  // namespace frontend
