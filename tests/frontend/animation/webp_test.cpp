// Recordings as animated WebP: decoded back, each step of a dissolve is the
// exact picture the screen showed, for as long as the machine showed it.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/webp_writer.hpp"
#include "kit/command.hpp"
#include "kit/failure_kind.hpp"
#include "patterns/pattern_generators.hpp"
#include "pc98/raster.hpp"
#include "webp_reading.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

constexpr double kRetraceMs = pc98::kFrameNs / 1e6;

TEST(WebpRecording, APreviewShowsEveryStepExactlyForItsRetraces) {
  ScratchDirectory scratch("webp-preview");
  const std::string home = "XDG_STATE_HOME=" + (scratch.path() / "state-home").string() + " ";
  write_bars("bars.png");
  ASSERT_EQ(run_command(velca("picture --state s bars.png")).status, 0);
  ASSERT_EQ(run_command(velca("screenshot --state s before.png")).status, 0);
  for (const int wait : {1, 2}) {
    const std::string out = "w" + std::to_string(wait) + ".webp";
    ASSERT_EQ(run_command(home + velca("pattern preview circle " + out + " --picture bars.png --once --hold 0 --wait " +
                                       std::to_string(wait)))
                  .status,
              0);
    const DecodedAnimation webp = read_webp(out);
    ASSERT_EQ(webp.width, 640);
    ASSERT_EQ(webp.height, 400);
    EXPECT_EQ(webp.plays, 1);
    const std::vector<DecodedFrame> shown = merged(webp.frames);
    const std::vector<Picture> steps =
        dissolve_steps(screen_of("before.png"), *frontend::generate_pattern("circle"), 640);
    ASSERT_EQ(shown.size(), steps.size()) << "wait " << wait;
    for (size_t i = 0; i < steps.size(); ++i) ASSERT_TRUE(shown[i].picture == steps[i]) << "step " << i - 1;
    // Each step stands for its retraces, to the millisecond the file counts in.
    for (size_t i = 1; i + 1 < shown.size(); ++i)
      ASSERT_NEAR(shown[i].duration_ms, wait * kRetraceMs, 1.0) << "step " << i - 1 << ", wait " << wait;
  }
}

TEST(WebpRecording, PlaysAndHoldAreTheFilesOwn) {
  ScratchDirectory scratch("webp-hold");
  const std::string home = "XDG_STATE_HOME=" + (scratch.path() / "state-home").string() + " ";
  write_bars("bars.png");
  for (const char* preview : {"plain.webp --once --hold 0", "held.webp --loop 3 --hold 0.25", "ever.webp"})
    ASSERT_EQ(run_command(home + velca(std::string("pattern preview rows --wait 0 --picture bars.png ") + preview)).status, 0);
  const DecodedAnimation plain = read_webp("plain.webp"), held = read_webp("held.webp");
  EXPECT_EQ(held.plays, 3);
  EXPECT_EQ(read_webp("ever.webp").plays, 0);
  ASSERT_EQ(held.frames.size(), plain.frames.size());
  EXPECT_EQ(held.frames.front().duration_ms, plain.frames.front().duration_ms + 250);
  EXPECT_EQ(held.frames.back().duration_ms, plain.frames.back().duration_ms + 250);
  for (size_t i = 1; i + 1 < held.frames.size(); ++i)
    ASSERT_EQ(held.frames[i].duration_ms, plain.frames[i].duration_ms) << i;
}

Picture flat(uint8_t level) { return Picture(640 * 400, pc98::Rgb{level, level, level}); }

TEST(WebpRecording, NoFrameIsShorterThanBrowsersShowAndNoneIsDropped) {
  ScratchDirectory scratch("webp-writer");
  {
    const auto writer = frontend::make_webp_writer("short.webp", frontend::PictureShape::screen, {});
    Picture a = flat(10), b = flat(20), c = flat(30);
    writer->picture(a, {0, 400}, 0, 2'000'000);                // 2 ms: stands 11 ms
    writer->picture(b, {0, 400}, 2'000'000, 30'000'000);       // then catches up with the clock
    writer->last_picture(c, {0, 400}, 30'000'000, 30'400'000);  // 0.4 ms at the end: 11 ms
  }
  const DecodedAnimation webp = read_webp("short.webp");
  ASSERT_EQ(webp.frames.size(), 3u);
  EXPECT_EQ(webp.frames[0].duration_ms, 11);
  EXPECT_EQ(webp.frames[1].start_ms, 11);
  EXPECT_EQ(webp.frames[1].duration_ms, 19);
  EXPECT_EQ(webp.frames[2].duration_ms, 11);
  EXPECT_TRUE(webp.frames[2].picture == flat(30));

  EXPECT_EQ(testing_support::failure_kind([] {
              frontend::make_webp_writer("many.webp", frontend::PictureShape::screen, {.plays = 65536});
            }),
            frontend::FailureKind::bad_input);
  EXPECT_EQ(testing_support::failure_kind([] {
              frontend::make_webp_writer("no/such/folder.webp", frontend::PictureShape::screen, {});
            }),
            frontend::FailureKind::bad_input);
  EXPECT_FALSE(std::filesystem::exists("many.webp"));
}

TEST(WebpRecording, OtherNamesAreRefusedBeforeAnythingRuns) {
  ScratchDirectory scratch("webp-names");
  for (const char* command : {"run --headless --state s --record x.avi wipeplay spiral 1", "pattern preview spiral x.mkv",
                              "demo --out x.webp.txt"}) {
    EXPECT_EQ(run_command(velca(std::string(command)) + " 2>/dev/null").status, 2) << command;
  }
  EXPECT_FALSE(std::filesystem::exists("s"));
  // Upper case names the same format.
  write_bars("bars.png");
  ASSERT_EQ(run_command(velca("pattern preview spiral X.WEBP --wait 0 --picture bars.png")).status, 0);
  EXPECT_EQ(read_webp("X.WEBP").width, 640);
}

}  // namespace
