// Where the picture stands in a view and which screen pixel the mouse
// points at: the first size against the desktop, any later size, and the
// mapping back through the scale.
#include <gtest/gtest.h>

#include "interactive/picture_layout.hpp"

namespace {

using frontend::initial_window_size;
using frontend::picture_in;
using frontend::Rect;
using frontend::screen_point;
using frontend::ScreenPoint;
using frontend::Size;
using frontend::PictureLook;

TEST(PictureLayout, FirstSizeIsTheAskedScaleBroughtDownToTheDesktop) {
  struct Case {
    PictureLook look;
    Size desktop, expected;
  };
  const Case cases[] = {
      {{0, false}, {1920, 1080}, {1280, 800}},  // 2 by default where it fits
      {{0, false}, {1024, 768}, {640, 400}},    // 2 does not fit
      {{0, false}, {600, 300}, {640, 400}},     // not even 1 fits: still 1
      {{3, false}, {1920, 1200}, {1920, 1200}},
      {{4, false}, {1920, 1200}, {1920, 1200}},  // 4 asked, 3 is the most that fits
      {{1, false}, {3840, 2160}, {640, 400}},
      {{0, true}, {1920, 1080}, {1280, 960}},   // 4:3
      {{0, true}, {1280, 900}, {640, 480}},     // 1280 x 960 is too tall
  };
  for (const Case& c : cases)
    EXPECT_EQ(initial_window_size(c.look, c.desktop), c.expected)
        << "scale " << c.look.scale << " 4:3 " << c.look.aspect_4_3 << " on " << c.desktop.width << "x"
        << c.desktop.height;
}

TEST(PictureLayout, PictureIsTheLargestWholeMultipleCentredOrAShrunkFitInASmallWindow) {
  EXPECT_EQ(picture_in({1280, 800}, false), (Rect{0, 0, 1280, 800}));
  EXPECT_EQ(picture_in({1400, 900}, false), (Rect{60, 50, 1280, 800}));
  EXPECT_EQ(picture_in({2000, 900}, false), (Rect{360, 50, 1280, 800}));  // the height decides
  EXPECT_EQ(picture_in({1280, 960}, true), (Rect{0, 0, 1280, 960}));
  EXPECT_EQ(picture_in({1280, 900}, true), (Rect{320, 210, 640, 480}));
  EXPECT_EQ(picture_in({320, 400}, false), (Rect{0, 100, 320, 200}));     // narrower than 640
  EXPECT_EQ(picture_in({640, 200}, false), (Rect{160, 0, 320, 200}));     // lower than 400
}

TEST(PictureLayout, WindowPointsMapToScreenPixelsThroughTheScale) {
  const Rect doubled{60, 50, 1280, 800};
  EXPECT_EQ(screen_point(doubled, 60, 50), (ScreenPoint{0, 0}));
  EXPECT_EQ(screen_point(doubled, 61, 51), (ScreenPoint{0, 0}));
  EXPECT_EQ(screen_point(doubled, 62, 52), (ScreenPoint{1, 1}));
  EXPECT_EQ(screen_point(doubled, 60 + 1279, 50 + 799), (ScreenPoint{639, 399}));
  // Outside the picture the point lies beyond the screen, for the driver to clamp.
  EXPECT_EQ(screen_point(doubled, 59, 49), (ScreenPoint{-1, -1}));
  EXPECT_EQ(screen_point(doubled, 0, 0), (ScreenPoint{-30, -25}));
  EXPECT_EQ(screen_point(doubled, 1400, 900), (ScreenPoint{670, 425}));
  // 4:3: 480 window lines carry the 400 screen lines.
  const Rect tall{0, 0, 640, 480};
  EXPECT_EQ(screen_point(tall, 639, 479), (ScreenPoint{639, 399}));
  EXPECT_EQ(screen_point(tall, 320, 240), (ScreenPoint{320, 200}));
  EXPECT_EQ(screen_point(tall, 0, 5), (ScreenPoint{0, 4}));
  EXPECT_EQ(screen_point(tall, 0, 6), (ScreenPoint{0, 5}));
}

}  // namespace
