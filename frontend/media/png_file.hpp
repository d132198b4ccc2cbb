// PNG files out: the one place outside the decoder that speaks libpng.
#pragma once
#include <cstdint>
#include <filesystem>

namespace frontend {

// Writes width x height pixels (row-major) as a PNG file: RGB takes 3 bytes a
// pixel, grey one, through the one writer (files/output_file.hpp). Throws
// Failure when the file cannot be written.
void write_png(const std::filesystem::path& path, const uint8_t* rgb, int width, int height);
void write_grey_png(const std::filesystem::path& path, const uint8_t* grey, int width, int height);

}  // namespace frontend
