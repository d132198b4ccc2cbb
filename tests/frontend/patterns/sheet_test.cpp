// The contact sheet: each card's two pictures say what the pattern does, and
// the command finds the patterns named, a folder's, or the bundled ones.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/command.hpp"
#include "kit/failure_kind.hpp"
#include "kit/files.hpp"
#include "media/picture_gate.hpp"
#include "media/png_file.hpp"
#include "patterns/pattern_generators.hpp"
#include "patterns/pattern_sheet.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;
using testing_support::write_file;

const uint8_t* pixel(const frontend::RgbImage& image, int x, int y) {
  return &image.rgb[(size_t(y) * image.width + x) * 3];
}

// A screen picture whose every pixel is its own non-black colour.
frontend::RgbImage coloured_screen() {
  frontend::RgbImage screen{640, 400, frontend::PixelBytes(640 * 400 * 3)};
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t* p = &screen.rgb[(size_t(y) * 640 + x) * 3];
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(1 + (x >> 8) + 4 * (y >> 8));
    }
  return screen;
}

TEST(PatternSheet, TheOrderPictureShadesByStepAndTheDissolveKeepsOnlyTheLaterHalf) {
  const ErasePattern spiral = *frontend::generate_pattern("spiral");
  const frontend::RgbImage order = frontend::order_picture(spiral);
  ASSERT_EQ(order.width, 128);
  ASSERT_EQ(order.height, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      ASSERT_EQ(pixel(order, x, y)[1], spiral.cell[y / 8 * 16 + x / 8]) << x << "," << y;

  const frontend::RgbImage screen = coloured_screen();
  const frontend::RgbImage half = frontend::mid_dissolve_picture(spiral, screen);
  ASSERT_EQ(half.width, 128);
  int erased = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // The piece's corner lies on the tile lattice, so the tile's cells stand as on the screen.
      const bool gone = spiral.cell[y % 16 * 16 + x % 16] < 128;
      const uint8_t* p = pixel(half, x, y);
      const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
      ASSERT_EQ(black, gone) << x << "," << y;
      if (!gone) {
        ASSERT_EQ(std::memcmp(p, pixel(screen, 256 + x, 144 + y), 3), 0) << x << "," << y;
      }
      erased += gone;
    }
  EXPECT_EQ(erased, 128 * 128 / 2);
}

TEST(PatternSheet, CardsStandInRowsOfFourWithTheirLabels) {
  const frontend::RgbImage screen = coloured_screen();
  std::vector<frontend::SheetEntry> entries;
  for (const char* label : {"a", "b", "c", "d", "e"}) entries.push_back({label, *frontend::generate_pattern("rows")});
  const frontend::RgbImage sheet = frontend::contact_sheet(entries, screen);
  const frontend::RgbImage one = frontend::contact_sheet({entries.front()}, screen);
  // Four across, and a second row for the fifth; one card alone is a sheet of one.
  EXPECT_EQ(sheet.width, 4 * one.width - 3 * 8);
  EXPECT_EQ(sheet.height, 2 * one.height - 8);
  // The card's label is written in above its pictures, and a long one stays on its card.
  auto ink = [](const frontend::RgbImage& image, int right) {
    int lit = 0;
    for (int y = 16; y < 34; ++y)
      for (int x = 16; x < right; ++x) lit += pixel(image, x, y)[0] > 200;
    return lit;
  };
  EXPECT_GT(ink(one, 24), 10);
  const frontend::RgbImage long_label =
      frontend::contact_sheet({{std::string(60, 'W'), entries.front().pattern}, {"絵", entries.front().pattern}}, screen);
  EXPECT_EQ(ink(long_label, 24), ink(frontend::contact_sheet({{"W", entries.front().pattern}}, screen), 24));
  for (int y = 0; y < long_label.height; ++y)
    ASSERT_LT(pixel(long_label, one.width - 8 + 2, y)[0], 200) << "the label runs over into the next card, line " << y;
  // A two-byte name is drawn from the font's wide glyphs.
  int wide_ink = 0;
  for (int y = 16; y < 34; ++y)
    for (int x = one.width + 8; x < one.width + 32; ++x) wide_ink += pixel(long_label, x, y)[0] > 200;
  EXPECT_GT(wide_ink, 20);
}

TEST(PatternSheet, TakesTheBundledPatternsAFoldersFilesOrThePatternsNamed) {
  ScratchDirectory scratch("sheet-entries");
  const auto labels = [](const std::vector<frontend::SheetEntry>& entries) {
    std::vector<std::string> found;
    for (const auto& entry : entries) found.push_back(entry.label);
    return found;
  };
  // The bundled files, even where a file of a kind's name stands here.
  write_file("spiral.wpt", std::string(256, '\7'));
  const auto bundled = frontend::sheet_entries({});
  EXPECT_EQ(labels(bundled), (std::vector<std::string>{"bayer", "circle", "columns", "diagonal", "random", "rows", "spiral"}));
  EXPECT_EQ(bundled.back().pattern.cell[1], frontend::generate_pattern("spiral")->cell[1]);

  // A folder's files by name, each read under its own name (the name rule would make a.b.wpt into a.wpt).
  std::filesystem::create_directory("mine");
  write_file("mine/b.wpt", std::string(256, '\2'));
  write_file("mine/a.b.wpt", std::string(256, '\1'));
  write_file("mine/notes.txt", "not a pattern");
  const auto mine = frontend::sheet_entries({"mine", "spiral.wpt"});
  EXPECT_EQ(labels(mine), (std::vector<std::string>{"a.b", "b", "spiral"}));
  EXPECT_EQ(mine[0].pattern.cell[0], 1);
  EXPECT_EQ(mine[2].pattern.cell[0], 7);  // the file here, as every pattern command takes it

  std::filesystem::create_directory("empty");
  write_file("short.wpt", std::string(100, '\0'));
  for (const std::vector<std::string>& names : {std::vector<std::string>{"empty"}, {"short"}, {"nothing"}})
    EXPECT_EQ(testing_support::failure_kind([&] { frontend::sheet_entries(names); }), frontend::FailureKind::bad_input)
        << names.front();
  std::filesystem::create_directory("many");
  for (size_t i = 0; i <= frontend::kMaxSheetEntries; ++i)
    write_file("many/" + std::to_string(i) + ".wpt", std::string(256, '\0'));
  EXPECT_EQ(testing_support::failure_kind([&] { frontend::sheet_entries({"many"}); }), frontend::FailureKind::bad_input);
}

TEST(PatternCommand, SheetWritesAPngOrRefusesBeforeDoingAnything) {
  ScratchDirectory scratch("pattern-sheet");
  ASSERT_EQ(run_command(bin("velca") + " pattern sheet all.png").status, 0);
  const frontend::RgbImage all = frontend::decode_picture("all.png");
  // Another picture to dissolve: a white one shows white where the pattern has not erased yet.
  const std::vector<uint8_t> white(64 * 40 * 3, 255);
  frontend::write_png("white.png", white.data(), 64, 40);
  ASSERT_EQ(run_command(bin("velca") + " pattern sheet two.png spiral circle --picture white.png").status, 0);
  const frontend::RgbImage two = frontend::decode_picture("two.png");
  EXPECT_EQ(all.height, 2 * two.height - 8);  // seven cards: two rows
  EXPECT_GT(all.width, two.width);
  // The card's second picture, at the tile's centre: the spiral's last steps, not erased yet.
  EXPECT_EQ(pixel(two, 8 + 8 + 128 + 8 + 7, 8 + 8 + 20 + 7)[0], 255);
  EXPECT_EQ(pixel(two, 8 + 8 + 128 + 8 + 0, 8 + 8 + 20 + 0)[0], 0);  // its corner: erased first
  EXPECT_EQ(run_command(bin("velca") + " pattern sheet - spiral --picture white.png | cmp -s - two.png; echo $?").out,
            "1\n");

  for (const char* refused : {"sheet.jpg", "x.png nothing"})
    EXPECT_EQ(run_command(bin("velca") + " pattern sheet " + refused + " 2>/dev/null").status,
              std::string(refused) == "sheet.jpg" ? 2 : 1)
        << refused;
  EXPECT_FALSE(std::filesystem::exists("x.png"));
}

}  // namespace
