// What the window module hands the executable that loads it. The window wing
// is built as a shared module (lib/velca/window.so beside bin/) that an
// executable loads the first time it opens a window, so that no other path
// maps SDL. Its one C entry point gives this table; the module takes the rest
// of the front end from the executable itself. Both sides must come from the
// same build, which the module's note says (files/module_loader.hpp).
#pragma once
#include <memory>

#include "headless/headless_host.hpp"
#include "window/window.hpp"

// Raised whenever what crosses between the executable and the module changes.
#define VELCA_WINDOW_MODULE_INTERFACE 3  // 3: the build in the module's note, no longer in its table

namespace frontend {

inline constexpr int kWindowModuleInterface = VELCA_WINDOW_MODULE_INTERFACE;

struct WindowModule {
  // The window host, acting as `headless` (which it borrows) until its window opens.
  std::unique_ptr<WindowedHost> (*make_window_host)(const WindowHostOptions& options, HeadlessHost& headless);
};

}  // namespace frontend

// The module's entry point; the loader looks it up by this name.
extern "C" const frontend::WindowModule* velca_window_module();
