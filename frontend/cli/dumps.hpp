// Views of a machine state for `velca dump`.
#pragma once
#include <string>

#include "pc98/machine_state.hpp"

namespace frontend {

std::string dump_palette(const pc98::MachineState& state);    // a heading "colour red green blue", then 16 lines (levels 0-15)
std::string dump_registers(const pc98::MachineState& state);  // "part.field=value" lines, then "frame=N"
std::string dump_planes(const pc98::MachineState& state, int page);  // 4 x 32,000 raw bytes
std::string dump_packed(const pc98::MachineState& state);     // 256,000 raw bytes
std::string dump_text_vram(const pc98::MachineState& state);  // 4,000 raw bytes of the code plane

}  // namespace frontend
