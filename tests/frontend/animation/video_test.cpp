// Recordings as video: decoded back, every step of a dissolve is in the
// video, in order, each frame within the codec's stated error of the picture
// the screen showed at its time, at the frame rate the file says.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/command.hpp"
#include "kit/files.hpp"
#include "patterns/pattern_generators.hpp"
#include "pc98/raster.hpp"
#include "video_reading.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

// The mean difference of a colour channel, in levels of 255.
double mean_error(const Picture& a, const Picture& b) {
  int64_t sum = 0;
  for (size_t i = 0; i < a.size(); ++i)
    sum += std::abs(a[i].red - b[i].red) + std::abs(a[i].green - b[i].green) + std::abs(a[i].blue - b[i].blue);
  return double(sum) / (3.0 * a.size());
}

// How many steps a decoded frame shows done: step s is done where the
// pixels it erases (those not black before) are dark, below half of what
// they were. Steps are done in order, so the done ones must come first; -1
// when the frame shows some done after one that is not.
int steps_done(const Picture& frame, const Picture& before, const ErasePattern& pattern) {
  std::array<int64_t, 256> now{}, was{};
  for (size_t i = 0; i < frame.size(); ++i) {
    const int brightness = before[i].red + before[i].green + before[i].blue;
    if (brightness == 0) continue;
    const int step = pattern.cell[i / 640 % 16 * 16 + i % 640 % 16];
    was[step] += brightness;
    now[step] += frame[i].red + frame[i].green + frame[i].blue;
  }
  int done = 0;
  while (done < 256 && 2 * now[done] < was[done]) ++done;
  for (int step = done; step < 256; ++step)
    if (2 * now[step] < was[step]) return -1;
  return done;
}

TEST(VideoRecording, EveryStepIsInTheVideoInOrderWithinTheStatedError) {
  ScratchDirectory scratch("video-steps");
  const std::string home = "XDG_STATE_HOME=" + (scratch.path() / "state-home").string() + " ";
  write_bars("bars.png");
  ASSERT_EQ(run_command(velca("picture --state s bars.png")).status, 0);
  ASSERT_EQ(run_command(velca("screenshot --state s before.png")).status, 0);
  const ErasePattern pattern = *frontend::generate_pattern("circle");
  const std::vector<Picture> steps = dissolve_steps(screen_of("before.png"), pattern, 640);
  ASSERT_EQ(steps.size(), 257u);  // each step erases some of the bars
  // What a video of 4:2:0 pictures holds of each at best: its colours at half
  // the resolution across and down.
  std::vector<Picture> held;
  for (const Picture& step : steps) held.push_back(as_420(step, 640, 400));
  const double period_ms = pc98::kFrameNs / 1e6;
  const struct {
    const char* out;
    const char* rate;
    const char* codec;
    double frame_ms;   // 0: a frame at each retrace
    double max_error;  // mean difference of a channel from the 4:2:0 picture, in levels of 255, in any frame
  } cases[] = {
      {"sixty.webm", "", "vp9", 1000.0 / 60, 5.0},
      {"sixty.mp4", "", "h264", 1000.0 / 60, 5.0},
      {"machine.mp4", "--rate machine", "h264", 0, 5.0},
      {"machine.webm", "--rate machine", "vp9", 0, 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    ASSERT_EQ(run_command(home + velca(std::string("pattern preview circle ") + c.out +
                                       " --picture bars.png --once --hold 0 --wait 1 " + c.rate))
                  .status,
              0);
    const DecodedVideo video = read_video(c.out);
    EXPECT_EQ(video.codec, c.codec);
    ASSERT_EQ(video.width, 640);
    ASSERT_EQ(video.height, 400);
    // Every step, in order, none left out; each frame within the error of its step's picture.
    std::vector<int> done;
    double worst = 0;
    for (const DecodedFrame& frame : video.frames) {
      done.push_back(steps_done(frame.picture, steps.front(), pattern));
      ASSERT_GE(done.back(), 0) << "frame " << done.size() - 1 << " shows a later step without an earlier one";
      worst = std::max(worst, mean_error(frame.picture, held[size_t(done.back())]));
    }
    EXPECT_EQ(done.front(), 0);
    EXPECT_EQ(done.back(), 256);
    for (size_t i = 1; i < done.size(); ++i) ASSERT_LE(done[i - 1], done[i]) << "frame " << i;
    for (size_t i = 1; i < done.size(); ++i) ASSERT_LE(done[i], done[i - 1] + 1) << "frame " << i << " leaves out a step";
    EXPECT_LE(worst, c.max_error);
    // The frames at the rate the file says: 60 a second, or one a retrace
    // (exactly in MP4; Matroska counts milliseconds).
    const double frame_ms = c.frame_ms ? c.frame_ms : period_ms;
    const double tolerance = std::string(c.out).find(".webm") != std::string::npos ? 0.5 : 1e-6;
    for (size_t i = 0; i < video.frames.size(); ++i)
      ASSERT_NEAR(video.frames[i].start_ms, i * frame_ms, tolerance) << "frame " << i;
    // At the machine's rate, one frame for each step but the last.
    if (!c.frame_ms)
      for (size_t i = 1; i < done.size(); ++i)
        if (done[i - 1] > 0 && done[i - 1] < 256) {
          ASSERT_EQ(done[i], done[i - 1] + 1) << "frame " << i;
        }
  }
}

TEST(VideoRecording, OnlyAVideoMapsFfmpegAndAMissingModuleIsOneLine) {
  ScratchDirectory scratch("video-module");
  testing_support::write_file("pat.wpt", std::string(256, '\0'));
  const std::string headless = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME=\"$PWD\" ";
  const struct {
    std::string command;
    bool maps_ffmpeg;
  } cases[] = {
      {bin("wipeplay") + " pat 0", false},
      {bin("velca") + " run --state s --record a.gif wipeplay pat 0", false},
      {bin("velca") + " run --state s --record a.webp wipeplay pat 0", false},
      {bin("velca") + " run --state s --record a.mp4 wipeplay pat 0", true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run_command("LD_DEBUG=libs " + headless + c.command + " >/dev/null 2>loader.txt").status, 0) << c.command;
    const std::string loader = testing_support::read_file("loader.txt");
    ASSERT_NE(loader.find("libstdc++"), std::string::npos) << c.command << ": no loader output";
    EXPECT_EQ(loader.find("libavcodec") != std::string::npos, c.maps_ffmpeg) << c.command;
  }
  // A copy of velca without the module beside it: the video cannot be made, and nothing is written.
  std::filesystem::create_directory("bin");
  std::filesystem::copy_file(bin("velca"), "bin/velca");
  const auto result = run_command(headless + "bin/velca run --state s --record b.webm wipeplay pat 0 2>&1");
  EXPECT_EQ(result.status, 125);
  EXPECT_EQ(result.out.rfind("velca: cannot load the video encoder: ", 0), 0u) << result.out;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
  EXPECT_FALSE(std::filesystem::exists("b.webm"));
}

}  // namespace
