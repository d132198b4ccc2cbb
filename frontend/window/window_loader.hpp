// Loads the window module (window_module.hpp) once per process, from the
// place the build and the install both give it: beside the real bin/ (the
// executable's own folder once every link to it is followed), in
// lib/velca/window.so (under the install's own library folder).
#pragma once
#include "window/window_module.hpp"

namespace frontend {

// The module, loaded at the first call and kept for the process. It is found
// through the one resolver and must be a regular file of the user's or
// root's that not every user may write, whose note names this very build
// (read from the file before any of its code runs). A module that is missing,
// refused on any of these, or cannot load (a name the executable does not
// have) throws Failure of the machine kind, its reason named.
const WindowModule& window_module();

}  // namespace frontend
