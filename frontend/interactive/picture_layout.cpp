#include "interactive/picture_layout.hpp"

#include <algorithm>

#include "pc98/machine_state.hpp"

namespace frontend {
namespace {

constexpr int kDefaultScale = 2;

// Division rounding towards minus infinity, so that points left of or above
// the picture give negative coordinates.
int floor_divide(long long numerator, long long denominator) {
  const long long quotient = numerator / denominator;
  return static_cast<int>(quotient - ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))));
}

}  // namespace

Size picture_size(bool aspect_4_3) { return {pc98::kScreenWidth, aspect_4_3 ? 480 : pc98::kScreenHeight}; }

Size initial_window_size(const PictureLook& look, Size desktop) {
  const Size picture = picture_size(look.aspect_4_3);
  const int fits = std::min(desktop.width / picture.width, desktop.height / picture.height);
  const int scale = std::max(1, std::min(look.scale > 0 ? look.scale : kDefaultScale, fits));
  return {picture.width * scale, picture.height * scale};
}

Rect picture_in(Size window, bool aspect_4_3) {
  const Size picture = picture_size(aspect_4_3);
  const int whole = std::min(window.width / picture.width, window.height / picture.height);
  Size shown;
  if (whole >= 1) {
    shown = {picture.width * whole, picture.height * whole};
  } else if (window.width * picture.height <= window.height * picture.width) {
    shown = {window.width, window.width * picture.height / picture.width};
  } else {
    shown = {window.height * picture.width / picture.height, window.height};
  }
  shown.width = std::max(shown.width, 1), shown.height = std::max(shown.height, 1);
  return {(window.width - shown.width) / 2, (window.height - shown.height) / 2, shown.width, shown.height};
}

ScreenPoint screen_point(const Rect& picture, int window_x, int window_y) {
  return {floor_divide(static_cast<long long>(window_x - picture.x) * pc98::kScreenWidth, picture.width),
          floor_divide(static_cast<long long>(window_y - picture.y) * pc98::kScreenHeight, picture.height)};
}

}  // namespace frontend
