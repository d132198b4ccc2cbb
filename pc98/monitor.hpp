// The monitor: what a PC-98 display shows for a machine state, as 640 x 400
// RGB pixels. Pure (state in, pixels out); every screenshot, recording and
// window picture comes from here.
#pragma once
#include <span>

#include "machine_state.hpp"
#include "text_font.hpp"

namespace pc98 {

inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
using ScreenPixels = std::span<Rgb, kScreenPixels>;  // row-major, top line first

// Graphics (the shown page through the 16-colour palette, or the packed
// picture through the 256-colour palette; black while the display is off),
// then every cell of the text screen with its attributes (the function-key
// line is text the console writes there), the cursor, and the mouse pointer
// on top.
void render_screen(const MachineState& state, const TextFont& font, ScreenPixels out);

// Whether two states show the same picture: everything render_screen reads
// of them agrees, the blinking phase included. A front end that draws at
// every retrace skips the frames that would show nothing new.
bool same_picture(const MachineState& a, const MachineState& b);

}  // namespace pc98
