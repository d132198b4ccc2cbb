// The bundled patterns and velca demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "gif_reading.hpp"
#include "patterns/pattern_generators.hpp"
#include "kit/files.hpp"
#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

TEST(BundledPatterns, AreTheGeneratorsOutputAndUseEveryStepOnce) {
  for (std::string_view kind : frontend::pattern_kinds()) {
    const auto pattern = frontend::generate_pattern(kind);
    ASSERT_TRUE(pattern);
    const std::string bundled = read_file(std::string(VELCA_SOURCE_DIR) + "/data/patterns/" + std::string(kind) + ".wpt");
    EXPECT_EQ(bundled, std::string(reinterpret_cast<const char*>(pattern->cell), 256)) << kind;
    std::vector<int> steps(pattern->cell, pattern->cell + 256);
    std::sort(steps.begin(), steps.end());
    std::vector<int> all(256);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(steps, all) << kind;
  }
  EXPECT_FALSE(frontend::generate_pattern("nonsense"));
}

TEST(BundledPatterns, DitherSpreadsEachQuarterOfTheStepsOverTheTile) {
  // The first 64 steps take exactly one pixel of every 2 x 2 block.
  const auto dither = frontend::generate_pattern("bayer");
  for (int y = 0; y < 16; y += 2)
    for (int x = 0; x < 16; x += 2) {
      int early = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) early += dither->cell[(y + dy) * 16 + x + dx] < 64;
      EXPECT_EQ(early, 1) << x << "," << y;
    }
}

TEST(Demo, WritesTheDissolveIntoTheCurrentFolderAndLeavesTheUsersStateAlone) {
  ScratchDirectory scratch("demo");
  const std::string home = scratch.path() / "state-home";
  const auto result = run_command("XDG_STATE_HOME=" + home + " " + bin("velca") + " demo 2>said.txt");
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.out, (scratch.path() / "velca-demo.gif").string() + "\n");
  // Without a display it played only into the GIF, and says how to watch that.
  EXPECT_NE(testing_support::read_file("said.txt").find("into that animation: open it in a web browser or an image viewer"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home));

  const GifPlayback gif = read_gif("velca-demo.gif");
  const std::vector<pc98::Rgb> black(640 * 400);
  EXPECT_EQ(gif.pictures.front(), black);  // the fade starts from black
  EXPECT_EQ(gif.pictures.back(), black);   // and the dissolve ends there
  const int total_cs = std::accumulate(gif.delays_cs.begin(), gif.delays_cs.end(), 0);
  EXPECT_GT(total_cs, 256 * 177 / 100);    // at least the 256 retraces of a wait-1 dissolve
  // Somewhere in the middle the picture is colourful.
  const auto& middle = gif.pictures[gif.pictures.size() / 8];
  EXPECT_GT(std::count_if(middle.begin(), middle.end(), [](const pc98::Rgb& p) { return p.red + p.green + p.blue > 200; }),
            100000);
}

TEST(Demo, SaysHowToWatchTheRecordingInTheFormatItWasWrittenIn) {
  ScratchDirectory scratch("demo-webp");
  const auto result = run_command("XDG_STATE_HOME=" + (scratch.path() / "state-home").string() + " " + bin("velca") +
                                  " demo --once --out d.webp 2>said.txt");
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.out, (scratch.path() / "d.webp").string() + "\n");
  const std::string said = read_file("said.txt");
  EXPECT_NE(said.find("into that animation: open it in a web browser"), std::string::npos) << said;
  EXPECT_EQ(said.find("GIF"), std::string::npos) << said;
}

}  // namespace
