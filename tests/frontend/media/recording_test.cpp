// velca run --record: the GIF against the emulated time of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>

#include "gif_reading.hpp"
#include "media/picture_image.hpp"
#include "picture_files.hpp"
#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

long long register_value(const std::string& state, const std::string& key) {
  const std::string dump = "\n" + run_command(velca("dump --state " + state + " registers")).out;
  const size_t at = dump.find("\n" + key + "=");
  return at == std::string::npos ? -1 : std::stoll(dump.substr(at + key.size() + 2));
}

void write_ascending_pattern(const char* name) {
  std::ofstream out(name, std::ios::binary);
  for (int i = 0; i < 256; ++i) out.put(static_cast<char>(i));
}

std::vector<pc98::Rgb> screen_of(const std::filesystem::path& png) {
  const frontend::RgbImage image = frontend::decode_picture(png);
  std::vector<pc98::Rgb> pixels(size_t(image.width) * image.height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2]};
  return pixels;
}

TEST(Recording, WaitOneDissolveLastsAsLongAsTheEmulatedRun) {
  ScratchDirectory scratch("record");
  write_ascending_pattern("pat.wpt");
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  ASSERT_EQ(run_command(velca("screenshot --state s before.png")).status, 0);
  const long long start_us = register_value("s", "clock.now_ns") / 1000;
  const auto result = run_command(velca("run --headless --state s --record out.gif --screenshot after.png wipeplay pat 1"));
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  const long long elapsed_us = register_value("s", "clock.now_ns") / 1000 - start_us;
  ASSERT_GT(elapsed_us, 256 * 17'000);

  EXPECT_EQ(read_file("out.gif").substr(0, 6), "GIF89a");
  const GifPlayback gif = read_gif("out.gif");
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 400);
  EXPECT_EQ(gif.plays, 1);
  for (const int delay : gif.delays_cs) ASSERT_GE(delay, 2);
  const int total_cs = std::accumulate(gif.delays_cs.begin(), gif.delays_cs.end(), 0);
  EXPECT_NEAR(total_cs, elapsed_us / 1e4, 1.0);
  // The picture changes at every one of the 256 retraces, about 1.77 cs
  // apart: frames of 2 or 3 cs, fewer only where two changes fall into one.
  EXPECT_GE(int(gif.pictures.size()), total_cs / 3);
  EXPECT_LE(int(gif.pictures.size()), total_cs / 2);

  EXPECT_EQ(gif.pictures.front(), screen_of("before.png"));
  EXPECT_EQ(gif.pictures.back(), std::vector<pc98::Rgb>(640 * 400));
  EXPECT_EQ(gif.pictures.back(), screen_of("after.png"));
}

TEST(Recording, ChangesNothingThatTheProgramSees) {
  ScratchDirectory scratch("record-same");
  write_ascending_pattern("pat.wpt");
  ASSERT_EQ(run_command(velca("run --headless --state plain --trace plain.trace wipeplay pat 0")).status, 0);
  ASSERT_EQ(run_command(velca("run --headless --state recorded --trace recorded.trace --record out.gif --loop 0 "
                              "wipeplay pat 0")).status, 0);
  EXPECT_EQ(read_file("plain.trace"), read_file("recorded.trace"));
  EXPECT_EQ(read_file("plain"), read_file("recorded"));
  EXPECT_EQ(read_gif("out.gif").plays, 0);
}

TEST(Recording, UnwritableFileIsAMachineFailureBeforeTheRun) {
  ScratchDirectory scratch("record-bad");
  write_ascending_pattern("pat.wpt");
  const auto result = run_command(velca("run --headless --state s --record no/such/dir/out.gif wipeplay pat 0 2>&1"));
  EXPECT_EQ(result.status, 125);
  EXPECT_NE(result.out.find("velca: no/such/dir/out.gif: cannot write the recording"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("s"));
}

}  // namespace
