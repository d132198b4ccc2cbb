// The picture in the shape the PC-98's monitor gives it: the 640 x 400
// screen fills a 4:3 tube, so each line is 1.2 pixels tall. Pictures written
// in that shape are 640 x 480.
#pragma once
#include <span>
#include <vector>

#include "pc98/machine_state.hpp"

namespace frontend {

inline constexpr int kMonitorHeight = 480;

// How the screen's pictures are written: as the machine holds them, or in the monitor's 4:3.
enum class PictureShape { screen, monitor };

int shape_height(PictureShape shape);

// The 400 lines of a 640 x 400 picture resampled to 480 by area averaging:
// each of the 480 lines is the mean of the 5/6 of the screen that it covers,
// so every screen line counts alike and none is dropped or doubled. Where
// two lines of one colour meet the colour stays exact.
std::vector<pc98::Rgb> monitor_shape(std::span<const pc98::Rgb> screen);

// The monitor renders the state, in the shape asked for.
void render_shaped(const pc98::MachineState& state, PictureShape shape, std::vector<pc98::Rgb>& into);

}  // namespace frontend
