#include "screen_difference.hpp"

#include <algorithm>
#include <exception>

#include "media/picture_gate.hpp"
#include "media/png_file.hpp"

namespace golden {

std::string screen_difference(const std::filesystem::path& expected, const std::filesystem::path& actual,
                              const std::filesystem::path& diff_picture) {
  const std::string name = expected.filename().string();
  frontend::RgbImage want, got;
  try {
    want = frontend::decode_picture(expected);
    got = frontend::decode_picture(actual);
  } catch (const std::exception& error) {
    return name + ": " + error.what() + "\n";
  }
  if (want.width != got.width || want.height != got.height)
    return name + ": expected " + std::to_string(want.width) + " x " + std::to_string(want.height) +
           " pixels, got " + std::to_string(got.width) + " x " + std::to_string(got.height) + "\n";
  frontend::RgbImage diff = got;
  long differing = 0;
  int left = got.width, top = got.height, right = -1, bottom = -1;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const size_t at = (static_cast<size_t>(y) * got.width + x) * 3;
      uint8_t* pixel = &diff.rgb[at];
      if (std::equal(pixel, pixel + 3, &want.rgb[at])) {
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] / 4);
        continue;
      }
      pixel[0] = 255, pixel[1] = 0, pixel[2] = 0;
      ++differing;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  if (differing == 0) return "";
  frontend::write_png(diff_picture, diff.rgb.data(), diff.width, diff.height);
  return name + ": " + std::to_string(differing) + " pixels differ, within x " + std::to_string(left) + "-" +
         std::to_string(right) + ", y " + std::to_string(top) + "-" + std::to_string(bottom) + "; the screen is " +
         actual.string() + ", the differences in red on it " + diff_picture.string() + "\n";
}

bool same_pixels(const std::filesystem::path& a, const std::filesystem::path& b) {
  const frontend::RgbImage first = frontend::decode_picture(a), second = frontend::decode_picture(b);
  return first.width == second.width && first.height == second.height && first.rgb == second.rgb;
}

}  // namespace golden
