// velca pattern preview against the same run done by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "media/png_file.hpp"
#include "media/screenshot.hpp"
#include "frontend/media/gif_reading.hpp"
#include "kit/files.hpp"
#include "kit/picture_files.hpp"
#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::photo_like;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

TEST(PatternPreview, IsTheRecordingOfWipeplayOnAFreshMachineWithThePicture) {
  ScratchDirectory scratch("preview");
  const std::string home = "XDG_STATE_HOME=" + (scratch.path() / "state-home").string() + " ";
  const frontend::RgbImage photo = photo_like(320, 240);
  frontend::write_png("photo.png", photo.rgb.data(), photo.width, photo.height);
  ASSERT_EQ(run_command(velca("pattern new circle c")).status, 0);
  ASSERT_EQ(run_command(velca("pattern new rows preview")).status, 0);  // the preview's machine sees no disk
  for (const auto& [mode, wait] : {std::pair("16", "1"), std::pair("256", "0")}) {
    const std::string by_hand = std::string("hand-") + mode + ".gif", preview = std::string("preview-") + mode + ".gif";
    ASSERT_EQ(run_command(velca(std::string("picture --state s") + mode + " --mode " + mode + " photo.png")).status, 0);
    ASSERT_EQ(run_command(velca(std::string("run --headless --state s") + mode + " --record " + by_hand +
                                " wipeplay c " + wait))
                  .status,
              0);
    const auto result = run_command(home + velca(std::string("pattern preview c ") + preview + " --once --hold 0 --picture photo.png --mode " +
                                                 mode + " --wait " + wait));
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    const std::string expected = read_file(by_hand);
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_TRUE(read_file(preview) == expected) << "mode " << mode;
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "state-home"));  // the user's machine is not touched
}

TEST(PatternPreview, TheMonitorsShapeAndAnyThreadCountGiveTheSameRecordingAsByHand) {
  ScratchDirectory scratch("preview-shape");
  const frontend::RgbImage photo = photo_like(400, 300);
  frontend::write_png("photo.png", photo.rgb.data(), photo.width, photo.height);
  ASSERT_EQ(run_command(velca("pattern new spiral sp")).status, 0);
  ASSERT_EQ(run_command(velca("picture --state s photo.png")).status, 0);
  ASSERT_EQ(run_command(velca("run --headless --aspect 4:3 --state s --record hand.gif wipeplay sp 0")).status, 0);
  const GifPlayback hand = read_gif("hand.gif");
  EXPECT_EQ(hand.width, 640);
  EXPECT_EQ(hand.height, 480);
  for (const char* threads : {"1", "15"}) {
    const std::string out = std::string("preview-") + threads + ".gif";
    ASSERT_EQ(run_command(std::string("OMP_NUM_THREADS=") + threads + " " +
                          velca("pattern preview sp " + out + " --once --hold 0 --picture photo.png --aspect 4:3 --wait 0"))
                  .status,
              0);
    EXPECT_TRUE(read_file(out) == read_file("hand.gif")) << threads << " threads";
  }
}

TEST(PatternPreview, DissolvesTheDemoPictureUnlessGivenOne) {
  ScratchDirectory scratch("preview-demo");
  ASSERT_EQ(run_command(velca("pattern new rows r")).status, 0);
  ASSERT_EQ(run_command(velca("pattern preview r r.gif --wait 1")).status, 0);
  const GifPlayback gif = read_gif("r.gif");
  // Made to be watched: it plays for ever, and the whole picture and the
  // black end each stand a second before it starts again.
  EXPECT_EQ(gif.plays, 0);
  EXPECT_GE(gif.delays_cs.front(), 100);
  EXPECT_GE(gif.delays_cs.back(), 100);
  const auto& first = gif.pictures.front();
  EXPECT_GT(
      std::count_if(first.begin(), first.end(), [](const pc98::Rgb& p) { return p.red + p.green + p.blue > 200; }),
      100000);  // the colourful demo picture
  EXPECT_EQ(gif.pictures.back(), std::vector<pc98::Rgb>(640 * 400));
  // Row by row: at some point the top half of every tile is gone and the bottom half is not.
  bool halfway = false;
  for (const auto& picture : gif.pictures) {
    bool top_gone = true, bottom_left = false;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) {
        const pc98::Rgb& p = picture[size_t(y) * 640 + x];
        const bool black = p.red == 0 && p.green == 0 && p.blue == 0;
        if (y % 16 < 8)
          top_gone = top_gone && black;
        else
          bottom_left = bottom_left || !black;
      }
    halfway = halfway || (top_gone && bottom_left);
  }
  EXPECT_TRUE(halfway);
}

}  // namespace

TEST(PatternPreview, ABatchWritesEachGifAsItsOwnRunWouldAndNothingWhenAPatternIsMissing) {
  ScratchDirectory scratch("preview-batch");
  const frontend::RgbImage photo = photo_like(320, 240);
  frontend::write_png("photo.png", photo.rgb.data(), photo.width, photo.height);
  ASSERT_EQ(run_command(velca("pattern new circle c")).status, 0);
  const std::string options = " --once --hold 0 --picture photo.png --wait 0";
  for (const char* name : {"c", "spiral", "random"})
    ASSERT_EQ(run_command(velca(std::string("pattern preview ") + name + " " + name + ".gif" + options)).status, 0);
  ASSERT_EQ(run_command(velca("pattern preview --out-dir batch c spiral random" + options)).status, 0);
  for (const char* name : {"c", "spiral", "random"})
    EXPECT_TRUE(read_file(std::string("batch/") + name + ".gif") == read_file(std::string(name) + ".gif")) << name;

  const auto missing = run_command(velca("pattern preview --out-dir none c nosuch" + options + " 2>&1"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("nosuch.wpt"), std::string::npos) << missing.out;
  EXPECT_FALSE(std::filesystem::exists("none"));

  // Two names for one file: refused, and nothing is written.
  std::filesystem::create_directories("sub");
  ASSERT_EQ(run_command(velca("pattern new rows sub/c")).status, 0);
  std::filesystem::create_directories("linked");
  std::filesystem::create_symlink("c.gif", "linked/spiral.gif");
  // c.gif is the pattern c.wpt, whose GIF is c.gif.
  for (const auto& [names, out_dir] : {std::pair("sub/c c", "none"), std::pair("spiral spiral", "none"),
                                       std::pair("c spiral", "linked"), std::pair("c c.gif", "none")}) {
    const auto twice = run_command(velca(std::string("pattern preview --out-dir ") + out_dir + " " + names + options +
                                         " 2>&1"));
    EXPECT_EQ(twice.status, 2) << names;
    EXPECT_NE(twice.out.find("would both be written as"), std::string::npos) << twice.out;
  }
  EXPECT_FALSE(std::filesystem::exists("none"));
  EXPECT_FALSE(std::filesystem::exists("linked/c.gif"));
}
