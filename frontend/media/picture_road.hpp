// The one road of a picture file onto the screen, for every caller that
// takes one (velca picture, the previews, the page): the file through the
// picture gate, fitted to 640 x 400, reduced to the palette; then shown. The
// demo's own picture is no file: it is made at build time, already indexed.
#pragma once
#include "media/picture_file.hpp"
#include "media/picture_image.hpp"
#include "media/picture_reduce.hpp"

namespace frontend {

struct PictureSettings {
  PictureMode mode = PictureMode::colour16;
  FitMode fit = FitMode::fit;
  double pixel_height = kMonitorPixelHeight;  // 1: fitted as if the pixels were square
  bool dither = true;
};

// The file decoded and fitted to 640 x 400. A picture that the fit makes at
// least twice smaller each way may be decoded smaller to begin with (a JPEG
// at 1/2, 1/4 or 1/8 of its size, as long as it keeps a pixel for each screen
// pixel it covers) and is fitted from there. Throws Failure (bad input) for a
// picture the gate refuses.
RgbImage fitted_picture(const PictureFile& file, const PictureSettings& look);

// The same, reduced to the palette: what the screen shows.
IndexedPicture screen_picture(const PictureFile& file, const PictureSettings& look);

}  // namespace frontend
