// PNG files out, and the paletted PNGs that the build makes for itself in:
// the one place outside the picture decoder that speaks libpng.
#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "pc98/machine_state.hpp"

namespace frontend {

// A picture of at most 256 colours: a palette entry for each pixel.
struct PalettedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;    // row-major, one a pixel
  std::vector<pc98::Rgb> palette;  // 1 to 256 entries
};

// Writes width x height pixels (row-major) as a PNG file: RGB takes 3 bytes a
// pixel, grey one, through the one writer (files/output_file.hpp). An RGB
// picture of at most 256 colours is written paletted: the same pixels in a
// fraction of the bytes. Throws Failure when the file cannot be written.
void write_png(const std::filesystem::path& path, const uint8_t* rgb, int width, int height);
void write_grey_png(const std::filesystem::path& path, const uint8_t* grey, int width, int height);

// The bytes of a paletted PNG, with as few bits a pixel as the palette needs.
std::vector<uint8_t> paletted_png(const PalettedImage& image);

// A paletted PNG's pixels and palette, exactly as stored. Throws Failure
// (bad input) for anything else.
PalettedImage read_paletted_png(std::span<const uint8_t> png);

}  // namespace frontend
