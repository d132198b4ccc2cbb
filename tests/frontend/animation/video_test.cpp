// Recordings as video: decoded back, every step of a dissolve is in the
// video, in order, each frame within the codec's stated error of the picture
// the screen showed at its time, at the frame rate the file says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
// (The loops over every pixel of every frame read through plain pointers,
// which keeps them quick in the sanitizers' unoptimised build too.)
double mean_error(const Picture& a, const Picture& b) {
  const uint8_t *p = &a.front().red, *q = &b.front().red;
  const size_t bytes = 3 * a.size();
  int64_t sum = 0;
  for (size_t i = 0; i < bytes; ++i) sum += p[i] > q[i] ? p[i] - q[i] : q[i] - p[i];
  return double(sum) / double(bytes);
}

// A dissolve over a picture as the tests look at it: each pixel's step, and
// its brightness before the dissolve.
struct Dissolve {
  Picture before;
  std::vector<uint8_t> step;
  std::vector<int> brightness;
  Dissolve(const Picture& picture, const ErasePattern& pattern) : before(picture), step(picture.size()), brightness(picture.size()) {
    for (size_t i = 0; i < picture.size(); ++i) {
      step[i] = pattern.cell[i / 640 % 16 * 16 + i % 640 % 16];
      brightness[i] = picture[i].red + picture[i].green + picture[i].blue;
    }
  }

  // The screen once the steps before `steps` have erased their pixels to black.
  Picture after(int steps) const {
    Picture shown = before;
    pc98::Rgb* pixel = shown.data();
    const uint8_t* pixel_step = step.data();
    for (size_t i = 0, count = shown.size(); i < count; ++i)
      if (pixel_step[i] < steps) pixel[i] = {};
    return shown;
  }

  // How many steps a decoded frame shows done: step s is done where the
  // pixels it erases (those not black before) are dark, below half of what
  // they were. Steps are done in order, so the done ones must come first; -1
  // when the frame shows some done after one that is not.
  int steps_done(const Picture& frame) const {
    int64_t now[256] = {}, was[256] = {};
    const uint8_t* pixel = &frame.front().red;
    const uint8_t* pixel_step = step.data();
    const int* pixel_brightness = brightness.data();
    for (size_t i = 0, count = frame.size(); i < count; ++i, pixel += 3) {
      was[pixel_step[i]] += pixel_brightness[i];
      now[pixel_step[i]] += pixel[0] + pixel[1] + pixel[2];
    }
    int done = 0;
    while (done < 256 && 2 * now[done] < was[done]) ++done;
    for (int later = done; later < 256; ++later)
      if (2 * now[later] < was[later]) return -1;
    return done;
  }
};

struct VideoCase {
  const char* out;
  const char* rate;
  const char* codec;
  double frame_ms;   // 0: a frame at each retrace
  double max_error;  // mean difference of a channel from the 4:2:0 picture, in levels of 255, in any frame
};

// The preview of a dissolve over coloured bars in each case's file, decoded:
// every step is in it, in order, none left out, each frame within the error
// of what a 4:2:0 picture holds of the screen after its steps, at its rate.
void check_videos(const char* tag, const std::vector<VideoCase>& cases) {
  ScratchDirectory scratch(tag);
  const std::string home = "XDG_STATE_HOME=" + (scratch.path() / "state-home").string() + " ";
  write_bars("bars.png");
  ASSERT_EQ(run_command(velca("picture --state s bars.png")).status, 0);
  ASSERT_EQ(run_command(velca("screenshot --state s before.png")).status, 0);
  const Dissolve dissolve(screen_of("before.png"), *frontend::generate_pattern("circle"));
  const double period_ms = pc98::kFrameNs / 1e6;
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.out);
    ASSERT_EQ(run_command(home + velca(std::string("pattern preview circle ") + c.out +
                                       " --picture bars.png --once --hold 0 --wait 1 " + c.rate))
                  .status,
              0);
    // Each frame: the steps it shows done (which must come first, in order,
    // none left out), its error against what a 4:2:0 picture holds of the
    // screen after those steps, and its time.
    std::vector<int> done;
    std::vector<double> start_ms;
    double worst = 0;
    const VideoInfo video = read_video(c.out, [&](const Picture& frame, double start) {
      done.push_back(dissolve.steps_done(frame));
      start_ms.push_back(start);
      if (done.back() >= 0) worst = std::max(worst, mean_error(frame, as_420(dissolve.after(done.back()), 640, 400)));
    });
    EXPECT_EQ(video.codec, c.codec);
    ASSERT_EQ(video.width, 640);
    ASSERT_EQ(video.height, 400);
    for (size_t i = 0; i < done.size(); ++i) ASSERT_GE(done[i], 0) << "frame " << i << " shows a later step without an earlier one";
    EXPECT_EQ(done.front(), 0);
    EXPECT_EQ(done.back(), 256);
    for (size_t i = 1; i < done.size(); ++i) ASSERT_LE(done[i - 1], done[i]) << "frame " << i;
    for (size_t i = 1; i < done.size(); ++i) ASSERT_LE(done[i], done[i - 1] + 1) << "frame " << i << " leaves out a step";
    EXPECT_LE(worst, c.max_error);
    // The frames at the rate the file says: 60 a second, or one a retrace
    // (exactly in MP4; Matroska counts milliseconds).
    const double frame_ms = c.frame_ms ? c.frame_ms : period_ms;
    const double tolerance = std::string(c.out).find(".webm") != std::string::npos ? 0.5 : 1e-6;
    for (size_t i = 0; i < start_ms.size(); ++i) ASSERT_NEAR(start_ms[i], i * frame_ms, tolerance) << "frame " << i;
    // At the machine's rate, one frame for each step but the last.
    if (!c.frame_ms)
      for (size_t i = 1; i < done.size(); ++i)
        if (done[i - 1] > 0 && done[i - 1] < 256) {
          ASSERT_EQ(done[i], done[i - 1] + 1) << "frame " << i;
        }
  }
}

TEST(VideoRecording, AWebmShowsEveryStepAtSixtyAndAtTheMachinesRate) {
  check_videos("video-webm", {{"sixty.webm", "", "vp9", 1000.0 / 60, 5.0}, {"machine.webm", "--rate machine", "vp9", 0, 5.0}});
}

TEST(VideoRecording, AnMp4ShowsEveryStepAtSixtyAndAtTheMachinesRate) {
  check_videos("video-mp4", {{"sixty.mp4", "", "h264", 1000.0 / 60, 5.0}, {"machine.mp4", "--rate machine", "h264", 0, 5.0}});
}

TEST(VideoRecording, APipeGetsAWholeVideoThatNeedsNoGoingBack) {
  ScratchDirectory scratch("video-pipe");
  write_bars("bars.png");
  const auto frame_times = [](const std::string& path) {
    std::vector<double> times;
    read_video(path, [&](const Picture&, double start) { times.push_back(start); });
    return times;
  };
  for (const std::string name : {"pipe.mp4", "pipe.webm"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    const std::string options = " --picture bars.png --once --hold 0 --wait 0 --mode 256";
    // velca writes into the pipe while cat empties it; the status is velca's.
    EXPECT_EQ(run_command(velca("pattern preview circle " + name + options) + " & cat " + name + " > through-" + name +
                          "; wait $!")
                  .status,
              0);
    ASSERT_EQ(run_command(velca("pattern preview circle file-" + name + options)).status, 0);
    // The same frames as the same video written to a file.
    const std::vector<double> through = frame_times("through-" + name);
    EXPECT_GE(through.size(), 257u);  // the picture before and each step, at least
    EXPECT_EQ(through, frame_times("file-" + name));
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
    ASSERT_NE(loader.find("libc.so"), std::string::npos) << c.command << ": no loader output";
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
