// The window front end as the rest of the front end sees it: no SDL type
// appears here, so only the window wing itself compiles against SDL. What
// this header declares is in the executables (velca_window_loader); the window
// itself is a module that they load the first time a window is wanted
// (window_module.hpp).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "headless/headless_host.hpp"
#include "interactive/picture_layout.hpp"
#include "pc98/host.hpp"

namespace frontend {

// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool display_in_environment();

// What the window's own keys do (screenshot, recording, full screen, pause), for help texts.
const char* window_keys_help();

struct WindowHostOptions {
  HeadlessOptions headless;   // before the window opens, and when it cannot; its mouse script overrides the window's
  bool real_time = true;      // in the window
  bool window_mouse = true;   // false: no mouse driver, unless a script stands in for the mouse
  PictureLook look;
  std::string title = "Velca";
  std::string capture_stem = "velca";  // screenshots and recordings taken with a key: <stem>-NNN.png, .gif
};

// The machine's host with a window, which opens at the program's first touch
// of the screen; until then, and when no window can open, the headless host.
// Loading the window module (at the first touch, or at open) throws Failure
// of the machine kind when the module is missing, broken or of another build.
class WindowedHost : public pc98::Host {
 public:
  // Opens the window unless it is open or has failed; says whether one is open.
  virtual bool open() = 0;
  virtual const std::string& open_error() const = 0;
  virtual bool is_open() const = 0;
  // Shows the state until the user closes the open window.
  virtual void hold(const pc98::MachineState& state) = 0;
  // Shows what `latest` hands out until the user closes the window; it is
  // asked every tenth of a second and answers null while nothing changed.
  virtual void follow(const std::function<const pc98::MachineState*()>& latest) = 0;
  // The run has ended with the machine as `end`: a recording under way is completed.
  virtual void run_ended(const pc98::MachineState& end) = 0;
};

std::unique_ptr<WindowedHost> make_window_host(const WindowHostOptions& options);

}  // namespace frontend
