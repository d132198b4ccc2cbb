// The window host as the rest of the front end makes it: the headless host
// until a window is first wanted, then the window module's host, which goes
// on with the same headless host (its console, input and pacing as they
// stand) until its window opens.
#include <cstdlib>

#include "window/window.hpp"
#include "window/window_loader.hpp"

namespace frontend {
namespace {

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

class WindowOnDemand : public pc98::ForwardingHost<WindowedHost> {
 public:
  explicit WindowOnDemand(const WindowHostOptions& options) : options_(options), headless_(options.headless) {}

  bool open() override { return loaded().open(); }
  const std::string& open_error() const override { return window_ ? window_->open_error() : no_error_; }
  bool is_open() const override { return window_ && window_->is_open(); }
  void hold(const pc98::MachineState& state) override {
    if (window_) window_->hold(state);
  }
  void follow(const std::function<const pc98::MachineState*()>& latest) override {
    if (window_) window_->follow(latest);
  }
  void run_ended(const pc98::MachineState& end) override {
    if (window_) window_->run_ended(end);
  }

  // The program's first touch of the screen is where the window opens.
  void screen_touched() override { loaded().screen_touched(); }

 private:
  // Everything else goes to the window once it is loaded, to the headless host until then.
  pc98::Host& target() override { return window_ ? static_cast<pc98::Host&>(*window_) : headless_; }
  const pc98::Host& target() const override { return window_ ? static_cast<const pc98::Host&>(*window_) : headless_; }
  WindowedHost& loaded() {
    if (!window_) window_ = window_module().make_window_host(options_, headless_);
    return *window_;
  }

  WindowHostOptions options_;
  HeadlessHost headless_;
  std::unique_ptr<WindowedHost> window_;  // from the module, once a window is wanted
  const std::string no_error_;
};

}  // namespace

bool display_in_environment() { return named("DISPLAY") || named("WAYLAND_DISPLAY"); }

std::unique_ptr<WindowedHost> make_window_host(const WindowHostOptions& options) {
  return std::make_unique<WindowOnDemand>(options);
}

}  // namespace frontend
