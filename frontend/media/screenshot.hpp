// What the monitor shows, as a PNG file.
#pragma once
#include <filesystem>

#include "media/monitor_shape.hpp"
#include "pc98/machine_state.hpp"

namespace frontend {

inline constexpr int kMaxScreenshotScale = 8;

// Renders the state and writes it in the shape asked for (640 x 400, or the
// monitor's 640 x 480), each pixel enlarged to scale x scale.
// Throws Failure: bad input when the file cannot be written, machine when
// the text fonts are missing.
void write_screenshot(const pc98::MachineState& state, const std::filesystem::path& path, int scale = 1,
                      PictureShape shape = PictureShape::screen);

}  // namespace frontend
