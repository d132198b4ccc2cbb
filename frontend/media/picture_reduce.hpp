// A full-screen RGB picture turned into what the graphics screen holds: a
// colour number per pixel and a palette, and put on the machine as a picture
// viewer would leave it.
#pragma once
#include <vector>

#include "pc98/machine_state.hpp"
#include "media/picture_image.hpp"

namespace frontend {

enum class PictureMode { colour16, colour256 };

struct IndexedPicture {
  PictureMode mode;
  std::vector<uint8_t> colours;      // 640 x 400 colour numbers
  std::vector<pc98::Rgb> palette;    // 16 entries of 4-bit levels, or 256 of 8-bit levels; 0 is black
};

// A picture whose colours already fit the palette (16 colours of 4-bit levels,
// or 256 colours) is taken exactly; any other is quantised to 15 (or 255)
// colours plus black, with dithering unless `dither` is false. Black, the
// colour that an eraser leaves, is entry 0 whenever the picture has it.
IndexedPicture reduce_picture(const RgbImage& screen_picture, PictureMode mode, bool dither);

// Writes the picture to graphics page `page` (16 colours) or the packed
// picture (256 colours), loads its palette, shows and draws on that page,
// selects the mode and switches the graphics display on.
void show_picture(pc98::MachineState& state, const IndexedPicture& picture, int page = 0);

}  // namespace frontend
