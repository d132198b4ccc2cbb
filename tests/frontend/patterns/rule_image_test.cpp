// Rule images: the exact grey levels written, and patterns back from images.
#include "files/failure.hpp"
#include "patterns/rule_image.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "patterns/pattern_generators.hpp"
#include "patterns/pattern_store.hpp"
#include "media/picture_gate.hpp"
#include "media/png_file.hpp"
#include "media/screenshot.hpp"
#include "kit/command.hpp"
#include "kit/failure_kind.hpp"
#include "kit/files.hpp"

namespace {

using frontend::FailureKind;
using frontend::RulePolarity;
using testing_support::failure_kind;
using testing_support::read_file;
using testing_support::ScratchDirectory;
using testing_support::write_file;



bool same(const ErasePattern& a, const ErasePattern& b) { return std::equal(a.cell, a.cell + 256, b.cell); }

// An 8-bit PGM in which each cell of the tile is a block of scale x scale pixels.
std::string blown_up_pgm(const ErasePattern& pattern, int scale) {
  const int side = 16 * scale;
  std::string bytes = "P5\n# made by the test\n" + std::to_string(side) + " " + std::to_string(side) + "\n255\n";
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) bytes += char(pattern.cell[(y / scale) * 16 + x / scale]);
  return bytes;
}

TEST(RuleImage, PgmHoldsEachStepTimes257TiledOverTheImage) {
  ScratchDirectory scratch("rule-pgm");
  const ErasePattern random = *frontend::generate_pattern("random");
  for (const auto polarity : {RulePolarity::black_first, RulePolarity::white_first}) {
    frontend::write_rule_image(random, polarity, 100, 37, "map.pgm");
    const std::string bytes = read_file("map.pgm");
    const std::string header = "P5\n100 37\n65535\n";
    ASSERT_EQ(bytes.size(), header.size() + 100 * 37 * 2);
    ASSERT_EQ(bytes.substr(0, header.size()), header);
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 100; ++x) {
        const int step = random.cell[(y % 16) * 16 + x % 16];
        const int level = polarity == RulePolarity::black_first ? step : 255 - step;
        const size_t at = header.size() + 2 * (size_t(y) * 100 + x);
        ASSERT_EQ(uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]), level * 257) << x << "," << y;
      }
  }
}

TEST(RuleImage, PngHoldsEachStepAsAn8BitGreyLevel) {
  ScratchDirectory scratch("rule-png");
  const ErasePattern circle = *frontend::generate_pattern("circle");
  frontend::write_rule_image(circle, RulePolarity::white_first, 40, 20, "map.png");
  EXPECT_EQ(read_file("map.png").substr(24, 2), std::string("\x08\x00", 2));  // IHDR: bit depth 8, greyscale
  const frontend::RgbImage image = frontend::decode_picture("map.png");
  ASSERT_EQ(image.width, 40);
  ASSERT_EQ(image.height, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(image.rgb[(size_t(y) * 40 + x) * 3], 255 - circle.cell[(y % 16) * 16 + x % 16]) << x << "," << y;
}

TEST(RuleImage, ExportThenImportGivesThePatternBack) {
  ScratchDirectory scratch("rule-round");
  for (std::string_view kind : {"random", "circle", "bayer"})
    for (const auto polarity : {RulePolarity::black_first, RulePolarity::white_first})
      for (const char* file : {"map.pgm", "map.png"})
        for (const auto& [width, height] : {std::pair(16, 16), std::pair(640, 400), std::pair(37, 100)}) {
          const ErasePattern pattern = *frontend::generate_pattern(kind);
          frontend::write_rule_image(pattern, polarity, width, height, file);
          EXPECT_TRUE(same(frontend::read_rule_image(file, polarity), pattern))
              << kind << " " << file << " " << width << "x" << height << " polarity " << int(polarity);
        }
}

TEST(RuleImage, ReadingWithTheOtherPolarityPlaysBackwards) {
  ScratchDirectory scratch("rule-polarity");
  const ErasePattern spiral = *frontend::generate_pattern("spiral");
  frontend::write_rule_image(spiral, RulePolarity::black_first, 16, 16, "map.pgm");
  const ErasePattern read = frontend::read_rule_image("map.pgm", RulePolarity::white_first);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(read.cell[i], 255 - spiral.cell[i]) << i;
}

TEST(RuleImage, ImagesThatDoNotRepeatAreScaledToTheTile) {
  ScratchDirectory scratch("rule-scaled");
  const ErasePattern random = *frontend::generate_pattern("random", 5);
  for (const int scale : {2, 3}) {
    write_file("big.pgm", blown_up_pgm(random, scale));
    EXPECT_TRUE(same(frontend::read_rule_image("big.pgm", RulePolarity::black_first), random)) << scale;
  }
  // 24 x 24 is neither the tile nor a repetition of it: each cell covers
  // 1.5 x 1.5 pixels, so pixel 1 lies half in cell 0 and half in cell 1 and
  // pixel 2 wholly in cell 1. Bright pixels at (1, 1) and (2, 2) make cell
  // (1, 1) the brightest; (0, 0), (1, 0) and (0, 1) share a quarter of (1, 1)
  // each and tie, in the order of their index, as do all the dark ones.
  std::string dark(24 * 24, '\0');
  dark[1 * 24 + 1] = dark[2 * 24 + 2] = char(200);
  write_file("spot.pgm", "P5 24 24 255\n" + dark);
  const ErasePattern spot = frontend::read_rule_image("spot.pgm", RulePolarity::white_first);
  EXPECT_EQ(spot.cell[17], 0);
  EXPECT_EQ(spot.cell[0], 1);
  EXPECT_EQ(spot.cell[1], 2);
  EXPECT_EQ(spot.cell[16], 3);
  EXPECT_EQ(spot.cell[2], 4);
  EXPECT_EQ(spot.cell[255], 255);
}

TEST(RuleImage, AnEvenGreyGivesTheIndexOrder) {
  ScratchDirectory scratch("rule-flat");
  frontend::RgbImage grey{16, 16, frontend::PixelBytes(16 * 16 * 3, 128)};
  frontend::write_png("flat.png", grey.rgb.data(), 16, 16);
  for (const auto polarity : {RulePolarity::black_first, RulePolarity::white_first})
    EXPECT_TRUE(same(frontend::read_rule_image("flat.png", polarity), *frontend::generate_pattern("rows")));
}

TEST(RuleImage, BadFilesAndRequestsAreRefusedAndWriteNothing) {
  ScratchDirectory scratch("rule-bad");
  write_file("text.pgm", "hello, not a picture\n");
  write_file("truncated.pgm", "P5\n16 16\n65535\n" + std::string(100, 'x'));
  write_file("zero.pgm", "P5\n0 16\n255\n");
  write_file("maxval.pgm", "P5\n16 16\n70000\n" + std::string(512, 'x'));
  for (const char* file : {"missing.png", "text.pgm", "truncated.pgm", "zero.pgm", "maxval.pgm"})
    EXPECT_EQ(failure_kind([&] { frontend::read_rule_image(file, RulePolarity::black_first); }), FailureKind::bad_input)
        << file;

  const ErasePattern rows = *frontend::generate_pattern("rows");
  const struct {
    int width;
    const char* file;
  } refused[] = {{16, "map.bmp"}, {0, "map.png"}, {20001, "map.png"}, {16, "no/such/dir/map.png"}};
  for (const auto& c : refused)
    EXPECT_EQ(failure_kind([&] { frontend::write_rule_image(rows, RulePolarity::black_first, c.width, 16, c.file); }),
              FailureKind::bad_input)
        << c.width << " " << c.file;
  EXPECT_FALSE(std::filesystem::exists("map.bmp"));
  EXPECT_FALSE(std::filesystem::exists("map.png"));
}

TEST(RuleImage, AFailedRenameLeavesNoTemporaryFile) {
  ScratchDirectory scratch("rule-keep");
  std::filesystem::create_directories("map.png/inside");  // a folder where the image should go
  EXPECT_THROW(frontend::write_rule_image(*frontend::generate_pattern("rows"), RulePolarity::black_first, 16, 16, "map.png"),
               frontend::Failure);
  EXPECT_TRUE(std::filesystem::is_directory("map.png/inside"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

}  // namespace
