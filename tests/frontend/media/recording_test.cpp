// velca run --record: the GIF against the emulated time of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>

#include "eraser/wipeplay.hpp"
#include "gif_reading.hpp"
#include "kit/argv.hpp"
#include "kit/bound_machine.hpp"
#include "kit/disk_host.hpp"
#include "media/gif_recorder.hpp"
#include "media/monitor_shape.hpp"
#include "media/picture_gate.hpp"
#include "kit/files.hpp"
#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::read_file;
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

int frames_on_the_global_table(const std::filesystem::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif || DGifSlurp(gif) == GIF_ERROR) throw std::runtime_error("cannot read " + path.string());
  int count = 0;
  for (int i = 0; i < gif->ImageCount; ++i) count += gif->SavedImages[i].ImageDesc.ColorMap == nullptr;
  DGifCloseFile(gif, &error);
  return count;
}

// Two recordings of one run: one looks only at the lines that the machine
// says may have changed, the other at the whole screen in every frame that
// changed at all.
class TwoRecordings : public testing_support::OnDisk<testing_support::QuietHost> {
 public:
  TwoRecordings(const pc98::MachineState& start, const frontend::GifRecorderOptions& options)
      : by_lines_("lines.gif", start, options), whole_("whole.gif", start, options), shape_(options.shape) {
    frontend::render_shaped(start, shape_, shown.emplace_back());
  }
  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override {
    by_lines_.frame(state, changed);
    whole_.frame(state, changed.empty() ? changed : pc98::ChangedLines::whole_screen());
    frontend::render_shaped(state, shape_, shown.emplace_back());
  }
  void finish(const pc98::MachineState& end) {
    by_lines_.finish(end);
    whole_.finish(end);
    frontend::render_shaped(end, shape_, shown.emplace_back());
  }

  std::vector<std::vector<pc98::Rgb>> shown;  // what the monitor showed at each retrace

 private:
  frontend::GifRecorder by_lines_, whole_;
  frontend::PictureShape shape_;
};

// Whether each picture is one that the monitor showed, in the order shown.
bool shown_in_order(const std::vector<std::vector<pc98::Rgb>>& pictures,
                    const std::vector<std::vector<pc98::Rgb>>& shown) {
  size_t at = 0;
  for (const auto& picture : pictures) {
    while (at < shown.size() && shown[at] != picture) ++at;
    if (at == shown.size()) return false;
  }
  return true;
}

TEST(Recording, TheLinesTheMachineNamesGiveTheSamePicturesAsTheWholeScreen) {
  const struct {
    pc98::ColourMode mode;
    const char* wait;
    frontend::PictureShape shape;
  } runs[] = {{pc98::ColourMode::colour16, "1", frontend::PictureShape::screen},
              {pc98::ColourMode::colour256, "0", frontend::PictureShape::screen},
              {pc98::ColourMode::colour16, "1", frontend::PictureShape::monitor}};
  for (const auto& run : runs) {
    ScratchDirectory scratch("record-lines");
    {
      // Sixteen steps that erase something, one column of every tile each.
      std::ofstream out("pat.wpt", std::ios::binary);
      for (int i = 0; i < 256; ++i) out.put(static_cast<char>(i % 16 * 16));
    }
    const std::unique_ptr<pc98::MachineState> start = pc98::boot_state(run.mode);
    std::vector<std::vector<pc98::Rgb>> shown;
    {
      testing_support::BoundMachine<TwoRecordings> m(*start, *start, frontend::GifRecorderOptions{.shape = run.shape});
      testing_support::Argv wipeplay{"wipeplay", "pat", run.wait};
      eraser::wipeplay_main(wipeplay.argc(), wipeplay.argv());
      m.host.finish(m.state());
      shown = std::move(m.host.shown);
    }
    const GifPlayback by_lines = read_gif("lines.gif"), whole = read_gif("whole.gif");
    const std::string which = std::string(run.mode == pc98::ColourMode::colour16 ? "16" : "256") + " colours, " +
                              (run.shape == frontend::PictureShape::screen ? "screen" : "monitor");
    EXPECT_TRUE(shown_in_order(by_lines.pictures, shown)) << which;
    EXPECT_GE(by_lines.pictures.size(), 17u);
    EXPECT_EQ(by_lines.delays_cs, whole.delays_cs);
    EXPECT_TRUE(by_lines.pictures == whole.pictures) << which;
    // The first picture carries its colours; on the screen's own lines the
    // changes to colour 0 all take the global table (in the monitor's shape
    // the lines that mix colours vary from frame to frame).
    if (run.shape == frontend::PictureShape::screen) {
      EXPECT_EQ(frames_on_the_global_table("lines.gif"), int(by_lines.pictures.size()) - 1) << which;
    }
  }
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

// A second dissolve finds the screen erased by the first: its recording is a
// still, and the run says why rather than leave a black file unexplained.
TEST(Recording, ARunThatNeverChangesTheScreenSaysItsRecordingIsAStill) {
  ScratchDirectory scratch("record-still");
  write_ascending_pattern("pat.wpt");
  const std::string note =
      "velca: note: the screen showed one picture the whole run, so the recording is a still (a screen already "
      "erased has nothing to dissolve: velca picture FILE puts a picture on it)\n";
  const auto first = run_command(velca("run --headless --state s --record first.gif wipeplay pat 0 2>&1"));
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "");
  EXPECT_GT(read_gif("first.gif").pictures.size(), 1u);
  const auto second = run_command(velca("run --headless --state s --record second.gif wipeplay pat 0 2>&1"));
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(second.out, note);
  EXPECT_EQ(read_gif("second.gif").pictures.size(), 1u);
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
