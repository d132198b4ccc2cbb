// velca picture and velca screenshot: pictures in, the monitor's picture out.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <set>
#include <span>
#include <tuple>

#include "frontend/media/gif_reading.hpp"
#include "kit/files.hpp"
#include "media/picture_reduce.hpp"
#include "media/png_file.hpp"
#include "media/screenshot.hpp"
#include "kit/picture_files.hpp"
#include "media/picture_gate.hpp"
#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::jpeg_bytes;
using testing_support::photo_like;
using testing_support::write_file;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

// 640 x 400 in the 16 colours 17 * (i, 15 - i, i / 2), black among them, in
// one-pixel-wide stripes so that any shift or blur shows.
frontend::RgbImage sixteen_colour_picture() {
  frontend::RgbImage image{640, 400, frontend::PixelBytes(640 * 400 * 3)};
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const int i = (x + y / 3) % 16;
      uint8_t* pixel = &image.rgb[(y * 640 + x) * 3];
      pixel[0] = uint8_t(17 * i), pixel[1] = uint8_t(i == 0 ? 0 : 17 * (15 - i)), pixel[2] = uint8_t(17 * (i / 2));
    }
  return image;
}

std::set<uint32_t> colours_of(const frontend::RgbImage& image) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i < image.rgb.size(); i += 3)
    colours.insert(uint32_t(image.rgb[i]) << 16 | image.rgb[i + 1] << 8 | image.rgb[i + 2]);
  return colours;
}

TEST(Picture, ExactSixteenColourPictureComesBackPixelForPixel) {
  ScratchDirectory scratch("picture-exact");
  const frontend::RgbImage original = sixteen_colour_picture();
  frontend::write_png("in.png", original.rgb.data(), 640, 400);
  ASSERT_EQ(run_command(velca("picture --state s --page 1 in.png")).status, 0);
  ASSERT_EQ(run_command(velca("screenshot --state s out.png")).status, 0);
  const frontend::RgbImage shown = frontend::decode_picture("out.png");
  EXPECT_EQ(shown.rgb, original.rgb);
  const std::string registers = run_command(velca("dump --state s registers")).out;
  EXPECT_NE(registers.find("graphics.display_page=1\n"), std::string::npos) << registers;
  EXPECT_NE(registers.find("graphics.display_on=on\n"), std::string::npos) << registers;
  EXPECT_EQ(run_command(velca("dump --state s palette")).out.substr(0, 44),
            "colour red green blue\n     0   0     0    0\n");

  ASSERT_EQ(run_command(velca("screenshot --state s --scale 2 big.png")).status, 0);
  const frontend::RgbImage big = frontend::decode_picture("big.png");
  ASSERT_EQ(big.width, 1280);
  EXPECT_TRUE(std::equal(&big.rgb[(2 * 1280 * 5 + 2 * 7 + 1) * 3], &big.rgb[(2 * 1280 * 5 + 2 * 7 + 1) * 3] + 3,
                         &original.rgb[(640 * 5 + 7) * 3]));
}

TEST(Picture, PhotoReducesToSixteenColoursWithBlackFirst) {
  const frontend::RgbImage photo = photo_like(640, 400);
  for (const bool dither : {true, false}) {
    const frontend::IndexedPicture reduced = frontend::reduce_picture(photo, frontend::PictureMode::colour16, dither);
    ASSERT_EQ(reduced.palette.size(), 16u);
    EXPECT_EQ(reduced.palette[0], (pc98::Rgb{0, 0, 0}));
    for (const pc98::Rgb& level : reduced.palette) EXPECT_LE(std::max({level.red, level.green, level.blue}), 15);
    EXPECT_LT(*std::max_element(reduced.colours.begin(), reduced.colours.end()), 16);
    EXPECT_GT(std::set<uint8_t>(reduced.colours.begin(), reduced.colours.end()).size(), 8u);
  }
  const frontend::IndexedPicture rich = frontend::reduce_picture(photo, frontend::PictureMode::colour256, true);
  EXPECT_EQ(rich.palette[0], (pc98::Rgb{0, 0, 0}));
  EXPECT_GT(std::set<uint8_t>(rich.colours.begin(), rich.colours.end()).size(), 100u);
}

TEST(Picture, AnExactPictureWithoutBlackKeepsBlackAtColourZero) {
  // Stripes of a few colours, none black: taken exactly, behind black.
  const uint8_t few[][3] = {{255, 255, 255}, {17, 34, 51}, {255, 0, 0}};
  frontend::RgbImage striped{640, 400, frontend::PixelBytes(640 * 400 * 3)};
  for (int pixel = 0; pixel < 640 * 400; ++pixel) std::copy_n(few[pixel % 640 % 3], 3, &striped.rgb[pixel * 3]);
  for (const auto mode : {frontend::PictureMode::colour16, frontend::PictureMode::colour256}) {
    const frontend::IndexedPicture reduced = frontend::reduce_picture(striped, mode, true);
    EXPECT_EQ(reduced.palette[0], (pc98::Rgb{0, 0, 0}));
    const int scale = mode == frontend::PictureMode::colour16 ? 17 : 1;
    for (int pixel = 0; pixel < 640 * 400; ++pixel) {
      const uint8_t colour = reduced.colours[pixel];
      ASSERT_NE(colour, 0) << pixel;
      const pc98::Rgb& level = reduced.palette[colour];
      ASSERT_EQ(level.red * scale, few[pixel % 640 % 3][0]) << pixel;
      ASSERT_EQ(level.blue * scale, few[pixel % 640 % 3][2]) << pixel;
    }
  }
  // Sixteen colours and none of them black leave no room: the reducer makes
  // fifteen plus black.
  frontend::RgbImage full = sixteen_colour_picture();
  for (size_t i = 0; i < full.rgb.size(); i += 3)
    if (full.rgb[i] == 0 && full.rgb[i + 1] == 0 && full.rgb[i + 2] == 0) full.rgb[i + 2] = 255;
  ASSERT_EQ(colours_of(full).size(), 16u);
  const frontend::IndexedPicture reduced = frontend::reduce_picture(full, frontend::PictureMode::colour16, true);
  EXPECT_EQ(reduced.palette[0], (pc98::Rgb{0, 0, 0}));
}

TEST(Picture, TheReductionIsTheSameOnOneThreadAndOnMany) {
  ScratchDirectory scratch("picture-threads");
  write_file("photo.jpg", jpeg_bytes(photo_like(800, 500)));
  std::string first;
  for (const char* threads : {"1", "2", "4", "15"}) {
    const std::string state = std::string("s") + threads;
    ASSERT_EQ(run_command("OMP_NUM_THREADS=" + std::string(threads) + " " + velca("picture --state " + state + " photo.jpg")).status, 0);
    const std::string planes = run_command(velca("dump --state " + state + " planes")).out;
    ASSERT_EQ(planes.size(), 128000u);
    if (first.empty()) first = planes;
    EXPECT_TRUE(planes == first) << threads << " threads give another picture";
  }
}

TEST(Picture, AFourByThreePictureFillsThePc98Monitor) {
  ScratchDirectory scratch("picture-aspect");
  // 800 x 600 of one exact colour: the fit shows where the picture ends.
  frontend::RgbImage photo{800, 600, frontend::PixelBytes(800 * 600 * 3)};
  for (size_t i = 0; i < photo.rgb.size(); i += 3) photo.rgb[i] = 170, photo.rgb[i + 1] = 85, photo.rgb[i + 2] = 51;
  frontend::write_png("photo.png", photo.rgb.data(), 800, 600);
  const struct {
    const char* options;
    int left_border;  // black columns on each side
  } cases[] = {
      {"", 0},                  // the monitor's shape: 640 x 400 screen pixels, 1.2 times as tall as wide
      {"--aspect 4:3 ", 0},
      {"--aspect square ", 53},  // square pixels: 533 x 400
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run_command(velca(std::string("picture --state s ") + c.options + "photo.png")).status, 0);
    ASSERT_EQ(run_command(velca("screenshot --state s out.png")).status, 0);
    const frontend::RgbImage shown = frontend::decode_picture("out.png");
    int black = 0;
    for (int x = 0; x < 320 && shown.rgb[(200 * 640 + x) * 3] == 0; ++x) ++black;
    EXPECT_EQ(black, c.left_border) << c.options;
    EXPECT_EQ(shown.rgb[(399 * 640 + 320) * 3], 170) << c.options;  // the bottom line is the picture's
  }
  // A picture wider than 4:3 stands between black bands on the monitor too.
  const frontend::RgbImage wide{16, 9, frontend::PixelBytes(16 * 9 * 3, 255)};
  const frontend::RgbImage fitted = frontend::fit_picture(wide, 640, 400, frontend::FitMode::fit, frontend::kMonitorPixelHeight);
  int rows = 0;
  for (int y = 0; y < 400; ++y) rows += fitted.rgb[(y * 640 + 320) * 3] == 255;
  EXPECT_EQ(rows, 300);  // 640 x 360 on a 4:3 tube of 640 x 480
}

TEST(Picture, ScreenshotsInTheMonitorsShapeAre640By480AndResampled) {
  ScratchDirectory scratch("picture-shape");
  // Screen line y in grey 5 * (y % 50): each monitor line mixes the screen lines it covers.
  frontend::RgbImage lines{640, 400, frontend::PixelBytes(640 * 400 * 3)};
  for (int y = 0; y < 400; ++y) std::fill_n(&lines.rgb[y * 640 * 3], 640 * 3, uint8_t(5 * (y % 50)));
  const std::vector<pc98::Rgb> shaped = frontend::monitor_shape(
      std::span(reinterpret_cast<const pc98::Rgb*>(lines.rgb.data()), 640 * 400));
  ASSERT_EQ(shaped.size(), 640u * 480);
  const struct {
    int line, grey;
  } expected[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 16}, {5, 20}, {6, 25}, {7, 29}, {479, 245}};
  for (const auto& e : expected) EXPECT_EQ(shaped[e.line * 640 + 99].red, e.grey) << e.line;

  frontend::write_png("in.png", sixteen_colour_picture().rgb.data(), 640, 400);
  ASSERT_EQ(run_command(velca("picture --state s in.png")).status, 0);
  for (const auto& [options, width, height] :
       {std::tuple("", 640, 400), std::tuple("--aspect 4:3 ", 640, 480), std::tuple("--aspect 4:3 --scale 2 ", 1280, 960)}) {
    ASSERT_EQ(run_command(velca(std::string("screenshot --state s ") + options + "out.png")).status, 0);
    const frontend::RgbImage shot = frontend::decode_picture("out.png");
    EXPECT_EQ(shot.width, width) << options;
    EXPECT_EQ(shot.height, height) << options;
  }
}

TEST(Picture, JpegThroughTheCommandInBothModes) {
  ScratchDirectory scratch("picture-jpeg");
  write_file("photo.jpg", jpeg_bytes(photo_like(800, 500)));
  ASSERT_EQ(run_command(velca("picture --state s photo.jpg")).status, 0);
  ASSERT_EQ(run_command(velca("screenshot --state s out.png")).status, 0);
  const size_t sixteen = colours_of(frontend::decode_picture("out.png")).size();
  EXPECT_LE(sixteen, 16u);
  EXPECT_GT(sixteen, 8u);

  ASSERT_EQ(run_command(velca("picture --state s --mode 256 --no-dither photo.jpg")).status, 0);
  EXPECT_NE(run_command(velca("dump --state s registers")).out.find("graphics.colour256=on\n"), std::string::npos);
  ASSERT_EQ(run_command(velca("screenshot --state s out.png")).status, 0);
  EXPECT_GT(colours_of(frontend::decode_picture("out.png")).size(), 100u);
}

TEST(Picture, FitFillAndStretchPlaceTheImage) {
  // 2 x 1: red on the left, blue on the right; the screen is 1.6 : 1.
  const frontend::RgbImage wide{2, 1, {255, 0, 0, 0, 0, 255}};
  struct Case {
    frontend::FitMode mode;
    int x, y;
    pc98::Rgb expected;
  };
  const Case cases[] = {
      {frontend::FitMode::fit, 10, 10, {0, 0, 0}},       // 640 x 320 with black bands of 40 lines
      {frontend::FitMode::fit, 10, 45, {255, 0, 0}},
      {frontend::FitMode::fit, 630, 354, {0, 0, 255}},
      {frontend::FitMode::fit, 630, 365, {0, 0, 0}},
      {frontend::FitMode::fill, 0, 0, {255, 0, 0}},      // 800 x 400, 80 columns cut off each side
      {frontend::FitMode::fill, 639, 399, {0, 0, 255}},
      {frontend::FitMode::stretch, 0, 0, {255, 0, 0}},
      {frontend::FitMode::stretch, 319, 399, {255, 0, 0}},
      {frontend::FitMode::stretch, 320, 0, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    const frontend::RgbImage fitted = frontend::fit_picture(wide, 640, 400, c.mode);
    const uint8_t* pixel = &fitted.rgb[(c.y * 640 + c.x) * 3];
    EXPECT_EQ((pc98::Rgb{pixel[0], pixel[1], pixel[2]}), c.expected) << int(c.mode) << " " << c.x << "," << c.y;
  }
}

TEST(Picture, TransparencyLiesOverBlack) {
  ScratchDirectory scratch("picture-alpha");
  // Written through libpng's simplified writer as RGBA: half-transparent white.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 4, image.height = 4;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(4 * 4 * 4, 255);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 136;
  ASSERT_TRUE(png_image_write_to_file(&image, "alpha.png", 0, rgba.data(), 0, nullptr));
  const frontend::RgbImage decoded = frontend::decode_picture("alpha.png");
  EXPECT_EQ(decoded.rgb[0], 136);
  EXPECT_EQ(decoded.rgb[5], 136);
}

}  // namespace

