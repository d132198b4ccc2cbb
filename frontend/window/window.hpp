// The window front end as the rest of the front end sees it: no SDL type
// appears here, so only the window wing itself compiles against SDL.
#pragma once
#include <memory>
#include <string>

#include "headless/headless_host.hpp"
#include "interactive/window_layout.hpp"
#include "pc98/host.hpp"

namespace frontend {

// Whether the environment names a display (DISPLAY or WAYLAND_DISPLAY).
bool display_in_environment();

struct WindowHostOptions {
  HeadlessOptions headless;   // before the window opens, and when it cannot; its mouse script overrides the window's
  bool real_time = true;      // in the window
  bool window_mouse = true;   // false: no mouse driver, unless a script stands in for the mouse
  WindowLook look;
  std::string title = "Velca";
};

// The machine's host with a window, which opens at the program's first touch
// of the screen; until then, and when no window can open, the headless host.
class WindowedHost : public pc98::Host {
 public:
  // Opens the window unless it is open or has failed; says whether one is open.
  virtual bool open() = 0;
  virtual const std::string& open_error() const = 0;
  // Shows the state until the user closes the open window.
  virtual void hold(const pc98::MachineState& state) = 0;
};

std::unique_ptr<WindowedHost> make_window_host(const WindowHostOptions& options);

}  // namespace frontend
