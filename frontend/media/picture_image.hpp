// Pictures in memory: 8-bit RGB, any transparency laid over black, and their
// fitting to the 640 x 400 screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // row-major, 3 bytes a pixel
};

// Larger pictures are refused, from the size their header gives, before any
// pixel is decoded.
inline constexpr int kMaxPictureSide = 20000;
inline constexpr long kMaxPicturePixels = 40'000'000;

bool picture_size_allowed(int64_t width, int64_t height);
// "NAME: the picture is W x H pixels, too large to load (…)" when it is not.
void check_picture_size(const std::string& name, int64_t width, int64_t height);

enum class FitMode {
  fit,      // whole picture, aspect kept, black borders
  fill,     // screen covered, aspect kept, the overflow cut off
  stretch,  // whole picture on the whole screen
};

// How tall a PC-98 pixel is on its monitor, for a width of 1: the 640 x 400
// screen fills a 4:3 tube.
inline constexpr double kMonitorPixelHeight = 1.2;

// The picture resampled (by area averaging) to width x height screen pixels,
// each `pixel_height` times as tall as wide (1: square), so that it keeps its
// proportions on a monitor that shows them so. A picture of exactly width x
// height is already in the screen's form and is taken pixel for pixel.
RgbImage fit_picture(const RgbImage& picture, int width, int height, FitMode mode, double pixel_height = 1);

// How many screen pixels one pixel of a picture_width x picture_height
// picture becomes, across and down, when it is fitted as above.
struct FitScale {
  double across, down;
};
FitScale fit_scale(int picture_width, int picture_height, int width, int height, FitMode mode, double pixel_height = 1);

}  // namespace frontend
