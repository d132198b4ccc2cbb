// The machine side of the fuzz targets: a host that types given lines and
// swallows the rest, a booted state, and comparisons of machine states.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "headless/host_files.hpp"
#include "pc98/boot.hpp"
#include "pc98/host.hpp"
#include "pc98/machine_state.hpp"

namespace fuzz_machine {

// Types the queued lines at the console, then ends the input; everything the
// machine hands out is dropped.
class QuietHost : public frontend::DiskHost {
 public:
  std::optional<std::string> console_line() override {
    if (lines.empty()) return std::nullopt;
    std::string line = std::move(lines.front());
    lines.pop_front();
    return line;
  }
  std::deque<std::string> lines;
};

// A freshly booted 16-colour machine state, made once.
inline const pc98::MachineState& booted() {
  static const std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
  return *state;
}

// Whether two machines agree in their graphics and mouse driver state: the
// parts that text output must never reach. Compared field by field, without
// copies, so that a run costs little more than the call it checks.
inline bool same_graphics_and_mouse(const pc98::MachineState& a, const pc98::MachineState& b) {
  const pc98::GraphicsState &g = a.graphics, &h = b.graphics;
  const pc98::MouseState &m = a.mouse, &n = b.mouse;
  return g.planes == h.planes && g.packed == h.packed && g.palette16 == h.palette16 && g.palette256 == h.palette256 &&
         g.palette_index == h.palette_index && g.display_page == h.display_page && g.draw_page == h.draw_page &&
         g.analogue == h.analogue && g.mode_change_enabled == h.mode_change_enabled && g.colour256 == h.colour256 &&
         g.display_on == h.display_on && g.readback_select == h.readback_select && g.bank_a8 == h.bank_a8 &&
         g.bank_b0 == h.bank_b0 && g.access_mode == h.access_mode && g.display_area == h.display_area &&
         m.pointer_shown == n.pointer_shown && m.x == n.x && m.y == n.y && m.buttons == n.buttons &&
         m.min_x == n.min_x && m.max_x == n.max_x && m.min_y == n.min_y && m.max_y == n.max_y;
}

inline bool same_console(const pc98::ConsoleState& a, const pc98::ConsoleState& b) {
  return a.cursor_column == b.cursor_column && a.cursor_row == b.cursor_row && a.cursor_shown == b.cursor_shown &&
         a.function_keys_shown == b.function_keys_shown && a.bells == b.bells;
}

// The console as a state file may hold it: the cursor on the screen, or just
// past the end of a line.
inline bool console_in_bounds(const pc98::ConsoleState& console) {
  return console.cursor_column <= pc98::kTextColumns && console.cursor_row < pc98::kTextRows;
}

}  // namespace fuzz_machine
