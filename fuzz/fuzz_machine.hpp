// The machine side of the fuzz targets beyond the test kit's bound machine:
// a booted state made once, and comparisons of machine states.
#pragma once
#include <memory>

#include "pc98/boot.hpp"
#include "pc98/machine_state.hpp"

namespace fuzz_machine {

// A freshly booted 16-colour machine state, made once.
inline const pc98::MachineState& booted() {
  static const std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
  return *state;
}

// Whether two machines agree in their graphics and mouse driver state: the
// parts that text output must never reach.
inline bool same_graphics_and_mouse(const pc98::MachineState& a, const pc98::MachineState& b) {
  return a.graphics == b.graphics && a.mouse == b.mouse;
}

// The console as a state file may hold it: the cursor on the screen, or just
// past the end of a line.
inline bool console_in_bounds(const pc98::ConsoleState& console) {
  return console.cursor_column <= pc98::kTextColumns && console.cursor_row < pc98::kTextRows;
}

}  // namespace fuzz_machine
