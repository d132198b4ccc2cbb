// What the window module hands the executable that loads it. The window wing
// is built as a shared module (lib/velca/window.so beside bin/) that an
// executable loads the first time it opens a window, so that no other path
// maps SDL. Its one C entry point gives this table; the module takes the rest
// of the front end from the executable itself. Both sides must come from the
// same build: the version and the interface number, at fixed places at the
// table's start, tell a module of another build apart before anything else
// of it is used.
#pragma once
#include <memory>

#include "files/module_loader.hpp"
#include "headless/headless_host.hpp"
#include "window/window.hpp"

namespace frontend {

// Raised whenever what crosses between the executable and the module changes.
inline constexpr int kWindowModuleInterface = 2;  // 2: frames come with the lines that changed

struct WindowModule {
  ModuleHead head;  // kWindowModuleInterface and the version of the module's build
  // The window host, acting as `headless` (which it borrows) until its window opens.
  std::unique_ptr<WindowedHost> (*make_window_host)(const WindowHostOptions& options, HeadlessHost& headless);
};

}  // namespace frontend

// The module's entry point; the loader looks it up by this name.
extern "C" const frontend::WindowModule* velca_window_module();
