// Modules of this build that an executable loads only when first wanted (the
// window, the video encoders), so that no other path maps their libraries.
// Each is found at the same place below the executable's folder in the build
// tree and under the install prefix. A module's one C entry point gives a
// table that starts with a ModuleHead: a module of another build is told apart
// by it before anything else of it is used.
#pragma once
#include <string>

namespace frontend {

struct ModuleHead {
  int interface;        // the interface number of the module's build, raised whenever what crosses changes
  const char* version;  // the module's release (the project version)
};

// Loads the module at `from_bin` (relative to the executable's folder),
// binding every name it takes from the executable at once, so that a module of
// another build fails here and never halfway through a run, and returns the
// table that its entry point `entry` gives. A module that is missing, cannot
// load, has no such entry point or comes from another build throws Failure of
// the machine kind, "cannot load the NAME: ...".
const ModuleHead& load_module(const std::string& name, const std::string& from_bin, const char* entry, int interface);

}  // namespace frontend
