// Resampling by area averaging: each screen pixel takes the mean of the part
// of the picture that it covers, so that reductions keep fine detail as an
// even tone and a picture of the screen's own size comes through unchanged.
#include <algorithm>
#include <cmath>

#include "media/picture_image.hpp"

namespace frontend {
namespace {

struct Tap {
  int target;
  float weight;
};

// For each source index, the targets it contributes to: target t covers the
// source interval [first + t * span / count, first + (t + 1) * span / count).
std::vector<std::vector<Tap>> taps_by_source(int source_size, double first, double span, int count) {
  std::vector<std::vector<Tap>> taps(source_size);
  const double step = span / count;
  for (int target = 0; target < count; ++target) {
    const double low = first + target * step, high = low + step;
    for (int source = std::max(0, int(std::floor(low))); source < std::min(source_size, int(std::ceil(high))); ++source) {
      const double overlap = std::min<double>(high, source + 1) - std::max<double>(low, source);
      if (overlap > 0) taps[source].push_back({target, float(overlap / step)});
    }
  }
  return taps;
}

// Where the picture goes: the part of it shown (in picture pixels) and the
// screen rectangle it covers.
struct Placement {
  int target_x = 0, target_y = 0, target_width, target_height;
  double source_x = 0, source_y = 0, source_width, source_height;
};

Placement place(int picture_width, int picture_height, int width, int height, FitMode mode, double pixel_height) {
  Placement at{.target_width = width, .target_height = height, .source_width = double(picture_width),
               .source_height = double(picture_height)};
  // Scales in screen pixels across a picture pixel; down the screen, a
  // picture pixel takes 1 / pixel_height as many lines as it takes columns.
  const double scale_x = double(width) / picture_width, scale_y = height * pixel_height / picture_height;
  if (mode == FitMode::fit) {
    const double scale = std::min(scale_x, scale_y);
    at.target_width = std::clamp(int(std::lround(picture_width * scale)), 1, width);
    at.target_height = std::clamp(int(std::lround(picture_height * scale / pixel_height)), 1, height);
    at.target_x = (width - at.target_width) / 2;
    at.target_y = (height - at.target_height) / 2;
  } else if (mode == FitMode::fill) {
    const double scale = std::max(scale_x, scale_y);
    at.source_width = width / scale;
    at.source_height = height * pixel_height / scale;
    at.source_x = (picture_width - at.source_width) / 2;
    at.source_y = (picture_height - at.source_height) / 2;
  }
  return at;
}

}  // namespace

FitScale fit_scale(int picture_width, int picture_height, int width, int height, FitMode mode, double pixel_height) {
  if (picture_width == width && picture_height == height) return {1, 1};
  const Placement at = place(picture_width, picture_height, width, height, mode, pixel_height);
  return {at.target_width / at.source_width, at.target_height / at.source_height};
}

RgbImage fit_picture(const RgbImage& picture, int width, int height, FitMode mode, double pixel_height) {
  if (picture.width == width && picture.height == height) return picture;
  const auto [target_x, target_y, target_width, target_height, source_x, source_y, source_width, source_height] =
      place(picture.width, picture.height, width, height, mode, pixel_height);
  const auto columns = taps_by_source(picture.width, source_x, source_width, target_width);
  const auto rows = taps_by_source(picture.height, source_y, source_height, target_height);

  std::vector<float> sum(size_t(target_width) * target_height * 3, 0.0f);
  std::vector<float> row_sum(size_t(target_width) * 3);
  for (int y = 0; y < picture.height; ++y) {
    if (rows[y].empty()) continue;
    std::fill(row_sum.begin(), row_sum.end(), 0.0f);
    const uint8_t* source = &picture.rgb[size_t(y) * picture.width * 3];
    for (int x = 0; x < picture.width; ++x)
      for (const Tap& tap : columns[x])
        for (int channel = 0; channel < 3; ++channel)
          row_sum[tap.target * 3 + channel] += tap.weight * source[x * 3 + channel];
    for (const Tap& tap : rows[y]) {
      float* target = &sum[size_t(tap.target) * target_width * 3];
      for (size_t i = 0; i < row_sum.size(); ++i) target[i] += tap.weight * row_sum[i];
    }
  }

  RgbImage fitted{width, height, PixelBytes(size_t(width) * height * 3, 0)};
  for (int y = 0; y < target_height; ++y)
    for (int x = 0; x < target_width * 3; ++x)
      fitted.rgb[(size_t(target_y + y) * width + target_x) * 3 + x] =
          uint8_t(std::clamp(std::lround(sum[size_t(y) * target_width * 3 + x]), 0L, 255L));
  return fitted;
}

}  // namespace frontend
