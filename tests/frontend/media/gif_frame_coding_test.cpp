// The choice of what each recorded frame encodes: whatever it chooses, the
// frame laid over the picture shown before gives the new picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/gif_frame_coding.hpp"

namespace {

using frontend::FrameCode;
using Picture = std::vector<pc98::Rgb>;

constexpr int kWidth = 8;
constexpr pc98::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0};

// Pictures drawn as text, a letter a pixel: . black, w white, r red.
Picture picture(const std::vector<std::string>& lines) {
  Picture pixels;
  for (const std::string& line : lines)
    for (const char c : line) pixels.push_back(c == 'w' ? kWhite : c == 'r' ? kRed : kBlack);
  return pixels;
}

Picture laid_over(const FrameCode& code, Picture shown) {
  for (int y = 0; y < code.height; ++y)
    for (int x = 0; x < code.width; ++x) {
      const int index = code.indices[size_t(y) * code.width + x];
      if (index != code.transparent) shown[size_t(code.top + y) * kWidth + code.left + x] = code.colours.at(index);
    }
  return shown;
}

int transparent_pixels(const FrameCode& code) {
  int count = 0;
  for (const uint8_t index : code.indices) count += index == code.transparent;
  return count;
}

TEST(FrameCoding, TheFrameOverThePictureShownGivesTheNewPicture) {
  const struct {
    std::string what;
    std::vector<std::string> before, after;
    int left, top, width, height;
    int transparent;  // pixels of the rectangle left transparent
  } cases[] = {
      {"nothing changed: one transparent pixel", {"wwwwwwww", "wwwwwwww"}, {"wwwwwwww", "wwwwwwww"}, 0, 0, 1, 1, 1},
      {"one pixel", {"wwwwwwww", "wwwwwwww"}, {"wwwwwwww", "www.wwww"}, 3, 1, 1, 1, 0},
      {"scattered changes stay apart", {"wwwwwwww", "wwwwwwww", "wwwwwwww"}, {".wwwwww.", "wwwwwwww", "ww.wwwww"},
       0, 0, 8, 3, 21},
      {"changes in several colours", {"wwwwwwww", "wwwwwwww"}, {"r.wwwwww", "wwwwwwrw"}, 0, 0, 7, 2, 11},
      // The line turns black: black throughout, though most of it was already.
      {"a line that becomes one colour", {"w.......", "wwwwwwww", "wwwwwwww"}, {"........", "wwwwwwww", "ww.wwwww"},
       0, 0, 3, 3, 5},
      // Nearly everything black already: black wherever it shows, white left transparent.
      {"one colour that most of the rectangle shows", {"..w....w", "w.......", "..w.w..."},
       {"..w.....", "........", "..w....."}, 0, 0, 8, 3, 2},
  };
  for (const auto& c : cases) {
    const Picture before = picture(c.before), after = picture(c.after);
    FrameCode code;
    frontend::code_change({after, kWidth}, {before, kWidth}, 0, int(c.before.size()), code);
    EXPECT_EQ(laid_over(code, before), after) << c.what;
    EXPECT_EQ((std::vector<int>{code.left, code.top, code.width, code.height}),
              (std::vector<int>{c.left, c.top, c.width, c.height}))
        << c.what;
    EXPECT_EQ(transparent_pixels(code), c.transparent) << c.what;
    EXPECT_EQ(code.indices.size(), size_t(code.width) * code.height) << c.what;
  }
}

TEST(FrameCoding, OnlyTheLinesNamedAreLookedAt) {
  const Picture before = picture({"wwwwwwww", "wwwwwwww", "wwwwwwww"});
  const Picture after = picture({"........", "wwwwwwww", "ww.wwwww"});
  FrameCode code;
  frontend::code_change({after, kWidth}, {before, kWidth}, 1, 3, code);
  EXPECT_EQ((std::vector<int>{code.left, code.top, code.width, code.height}), (std::vector<int>{2, 2, 1, 1}));
}

TEST(FrameCoding, TheWholePictureHasEveryColourAndNoTransparency) {
  const Picture whole = picture({"w.r.", "rrww"});
  FrameCode code;
  frontend::code_whole_picture({whole, 4}, code);
  EXPECT_EQ(code.transparent, -1);
  EXPECT_EQ(code.colours, (std::vector<pc98::Rgb>{kWhite, kBlack, kRed}));
  EXPECT_EQ(code.indices, (std::vector<uint8_t>{0, 1, 2, 1, 2, 2, 0, 0}));
}

TEST(FrameCoding, MoreColoursThanATableHoldsTakeTheNearestAndLeaveUnchangedPixelsTransparent) {
  // 300 colours change, in a line that also keeps one pixel.
  constexpr int kColours = 300;
  Picture before(kColours + 1, kWhite), after(kColours + 1, kWhite);
  for (int i = 0; i < kColours; ++i) after[size_t(i) + 1] = {uint8_t(i), uint8_t(i / 2), 7};
  after[0] = kBlack;
  before[kColours / 2] = after[kColours / 2];
  FrameCode code;
  frontend::code_change({after, kColours + 1}, {before, kColours + 1}, 0, 1, code);
  EXPECT_EQ(code.colours.size(), 256u);
  EXPECT_EQ(code.indices[kColours / 2], code.transparent);
}

}  // namespace
