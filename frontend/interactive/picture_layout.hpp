// Where the 640 x 400 picture stands in a live view (the window, the page's
// canvas), and which screen pixel a point of the view shows: pure arithmetic,
// shared by drawing and the mouse.
#pragma once

namespace frontend {

struct PictureLook {
  int scale = 0;            // integer enlargement asked for; 0: 2 where it fits the desktop
  bool aspect_4_3 = false;  // the PC-98 monitor's 4:3 (each line 1.2 pixels tall) instead of square pixels
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct ScreenPoint {
  int x = 0, y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The picture at scale 1: 640 x 400, or 640 x 480 in the 4:3 look.
Size picture_size(bool aspect_4_3);

// The window's first size: the asked-for scale (2 by default), brought down
// to the largest that fits the desktop's usable area, and never below 1.
Size initial_window_size(const PictureLook& look, Size desktop);

// The picture in a window of any size, centred: the largest whole multiple
// that fits, or, in a window smaller than scale 1, the largest that fits.
Rect picture_in(Size window, bool aspect_4_3);

// The screen pixel under a window point; outside the picture it lies beyond
// 0-639 x 0-399, for the mouse driver to clamp.
ScreenPoint screen_point(const Rect& picture, int window_x, int window_y);

}  // namespace frontend
