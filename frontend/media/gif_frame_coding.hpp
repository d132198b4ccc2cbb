// What one frame of a recording hands the LZW (gif_lzw) to compress: the
// rectangle around the pixels that changed since the picture shown before,
// its colour table, and for each pixel in it an index into the table or the
// transparent index where the picture shown before may stay. Only the choice
// is made here.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "pc98/machine_state.hpp"

namespace frontend {

struct FrameCode {
  int left = 0, top = 0, width = 0, height = 0;  // the rectangle, in the picture
  std::vector<pc98::Rgb> colours;                // the colour table
  int transparent = -1;                          // the transparent index, or -1: none
  std::vector<uint8_t> indices;                  // width x height, row by row
};

// A picture of `width` pixels a line, row by row.
struct PictureView {
  std::span<const pc98::Rgb> pixels;
  int width = 0;
  int height() const { return width ? static_cast<int>(pixels.size()) / width : 0; }
  const pc98::Rgb* line(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// The whole picture, without transparency: the first frame.
void code_whole_picture(PictureView picture, FrameCode& code);

// The change from `shown` to `picture`, which differ at most on the lines
// [first_line, end_line). Where nothing changed, one transparent pixel, so
// that the frame still carries its delay.
void code_change(PictureView picture, PictureView shown, int first_line, int end_line, FrameCode& code);

}  // namespace frontend
