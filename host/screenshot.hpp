// What the monitor shows, as a PNG file.
#pragma once
#include <filesystem>

#include "pc98/machine_state.hpp"

namespace host {

inline constexpr int kMaxScreenshotScale = 8;

// Renders the state and writes it, each pixel enlarged to scale x scale.
// Throws PictureError when the file cannot be written, FontError when the
// text fonts are missing.
void write_screenshot(const pc98::MachineState& state, const std::filesystem::path& path, int scale = 1);

// Writes width x height RGB pixels (3 bytes each, row-major) as a PNG file.
void write_png(const std::filesystem::path& path, const uint8_t* rgb, int width, int height);

}  // namespace host
