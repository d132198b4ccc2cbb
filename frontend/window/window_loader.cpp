#include "window/window_loader.hpp"

#include "files/module_loader.hpp"

namespace frontend {

const WindowModule& window_module() {
  // A failure is thrown again at the next call.
  static const WindowModule& module = *static_cast<const WindowModule*>(
      load_module("window", VELCA_WINDOW_MODULE_FROM_BIN, "velca_window_module", kWindowModuleInterface));
  return module;
}

}  // namespace frontend
