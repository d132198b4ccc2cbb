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

class WindowOnDemand : public WindowedHost {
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
  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override { host().frame(state, changed); }
  void pace(uint64_t now_ns) override { host().pace(now_ns); }
  void console_output(std::span<const uint8_t> bytes) override { host().console_output(bytes); }
  void bell() override { host().bell(); }
  std::optional<pc98::ConsoleLine> console_line() override { return host().console_line(); }
  std::optional<pc98::ConsoleLine> typed_console_line(pc98::LineEcho& echo) override {
    return host().typed_console_line(echo);
  }
  bool mouse_present() override { return host().mouse_present(); }
  pc98::MouseReading read_mouse() override { return host().read_mouse(); }
  std::unique_ptr<pc98::HostFile> open_file(std::string_view name) override { return host().open_file(name); }
  std::unique_ptr<pc98::HostFile> create_file(std::string_view name) override { return host().create_file(name); }
  std::string host_file_name(std::string_view dos_name) override { return host().host_file_name(dos_name); }
  bool tracing() const override { return window_ ? window_->tracing() : headless_.tracing(); }
  void trace(std::string_view line) override { host().trace(line); }

 private:
  pc98::Host& host() { return window_ ? static_cast<pc98::Host&>(*window_) : headless_; }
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
