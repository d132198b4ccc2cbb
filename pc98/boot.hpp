// A freshly switched-on machine.
#pragma once
#include <memory>

#include "machine_state.hpp"

namespace pc98 {

enum class ColourMode { colour16, colour256 };

// 16-colour analogue mode (or the 256-colour mode), graphics display on,
// pages 0/0, the default palette, a clear text screen with the cursor and
// the function-key line hidden, and a boot picture in which no pixel has
// colour 0 (another one on page 1), so that an eraser has something to erase.
std::unique_ptr<MachineState> boot_state(ColourMode mode);

// The PC-98's default 16-colour palette (4-bit levels).
std::array<Rgb, 16> default_palette16();

// Pixel helpers on the four planes of one page.
using PlanePage = std::array<std::array<uint8_t, kPlaneWindowBytes>, kPlaneCount>;
void set_planar_pixel(PlanePage& page, int x, int y, uint8_t colour);
uint8_t planar_pixel(const PlanePage& page, int x, int y);

}  // namespace pc98
