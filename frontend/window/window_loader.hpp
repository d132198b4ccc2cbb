// Loads the window module (window_module.hpp) once per process, through the
// one module loader (files/module_loader.hpp), from the place the build and
// the install both give it: beside the real bin/, in lib/velca/window.so
// (under the install's own library folder).
#pragma once
#include "window/window_module.hpp"

namespace frontend {

// The module, loaded at the first call and kept for the process. One that is
// missing, refused by the loader (not a regular file, writable by everyone,
// of another user's, of another build), or that cannot load throws Failure
// of the machine kind, its reason named.
const WindowModule& window_module();

}  // namespace frontend
