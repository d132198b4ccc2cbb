// PNGs out: pictures of few colours written paletted, pixel for pixel.
#include <gtest/gtest.h>

#include "files/failure.hpp"
#include "kit/command.hpp"
#include "media/picture_gate.hpp"
#include "media/png_file.hpp"
#include "kit/files.hpp"

namespace {

using testing_support::read_file;
using testing_support::ScratchDirectory;

// `colours` distinct colours over a 640 x 400 picture, in stripes and noise.
frontend::RgbImage picture_of(int colours) {
  frontend::RgbImage image{640, 400, frontend::PixelBytes(640 * 400 * 3)};
  uint32_t noise = 99;
  for (size_t pixel = 0; pixel < 640 * 400; ++pixel) {
    noise = noise * 1103515245 + 12345;
    const int colour = pixel < size_t(colours) ? int(pixel) : int((noise >> 8) % colours);
    image.rgb[pixel * 3] = uint8_t(colour * 37);
    image.rgb[pixel * 3 + 1] = uint8_t(colour >> 1);
    image.rgb[pixel * 3 + 2] = uint8_t(colour * 11 + 5);
  }
  return image;
}

TEST(PngFile, APictureOfAtMost256ColoursIsWrittenPalettedWithTheSamePixels) {
  ScratchDirectory scratch("png-paletted");
  const struct {
    int colours;
    int colour_type, bit_depth;  // as the file's header gives them
  } cases[] = {{1, 3, 1}, {2, 3, 1}, {3, 3, 2}, {16, 3, 4}, {17, 3, 8}, {256, 3, 8}, {257, 2, 8}, {5000, 2, 8}};
  for (const auto& c : cases) {
    const frontend::RgbImage picture = picture_of(c.colours);
    frontend::write_png("out.png", picture.rgb.data(), picture.width, picture.height);
    const std::string file = read_file("out.png");
    EXPECT_EQ(int(uint8_t(file[24])), c.bit_depth) << c.colours << " colours";
    EXPECT_EQ(int(uint8_t(file[25])), c.colour_type) << c.colours << " colours";
    EXPECT_TRUE(frontend::decode_picture("out.png").rgb == picture.rgb) << c.colours << " colours";
  }
}

TEST(PngFile, APalettedPictureReadsBackAsStored) {
  frontend::PalettedImage image{37, 5, std::vector<uint8_t>(37 * 5), {}};
  for (int i = 0; i < 16; ++i) image.palette.push_back({uint8_t(i), uint8_t(15 - i), uint8_t(i / 2)});  // 4-bit levels
  for (size_t i = 0; i < image.indices.size(); ++i) image.indices[i] = uint8_t(i * 7 % 16);
  const frontend::PalettedImage back = frontend::read_paletted_png(frontend::paletted_png(image));
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.indices, image.indices);
  EXPECT_EQ(back.palette, image.palette);

  const std::vector<uint8_t> rgb(16 * 16 * 3, 200), grey(16 * 16, 1);
  ScratchDirectory scratch("png-not-paletted");
  frontend::write_grey_png("grey.png", grey.data(), 16, 16);
  const std::string file = read_file("grey.png");
  EXPECT_THROW(frontend::read_paletted_png({reinterpret_cast<const uint8_t*>(file.data()), file.size()}),
               frontend::Failure);
  EXPECT_THROW(frontend::read_paletted_png(std::span(rgb)), frontend::Failure);
}

}  // namespace
