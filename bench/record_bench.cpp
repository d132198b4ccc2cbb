// A recorded wait-1 dissolve against its floor.
//
// BM_RecordWait1 is the recorded run as `velca run --record` makes it, in
// process (without loading and saving the state): the machine runs
// `wipeplay pat 1` on a freshly booted 16-colour screen and every retrace
// goes to a GifRecorder, which writes the GIF through the one file writer.
//
// BM_RecordFloor is the least that any recorder of the same GIF must do: the
// same run, the monitor rendering every picture that the recorder renders
// (the start, each retrace that changed something, the end), and giflib
// compressing exactly the frames of the recorder's GIF (the same rectangles,
// indices, colour tables and extensions, decoded from that GIF beforehand)
// into memory. It leaves out only what the recorder itself decides: which
// frames, which rectangle, which index each pixel takes, and writing the file.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "eraser/wipeplay.hpp"
#include "kit/argv.hpp"
#include "kit/bound_machine.hpp"
#include "kit/disk_host.hpp"
#include "media/gif_recorder.hpp"
#include "media/monitor_shape.hpp"
#include "pc98/boot.hpp"

namespace {

struct Job {
  std::filesystem::path directory = std::filesystem::temp_directory_path() / "velca-bench-record";
  testing_support::Argv wipeplay{"wipeplay", (directory / "pat").string(), "1"};
  std::unique_ptr<pc98::MachineState> start = pc98::boot_state(pc98::ColourMode::colour16);

  Job() {
    std::filesystem::create_directories(directory);
    std::ofstream out(directory / "pat.wpt", std::ios::binary);
    for (int i = 0; i < 256; ++i) out.put(static_cast<char>(i * 7 % 256));
  }
};

Job& job() {
  static Job the_job;
  return the_job;
}

void run_wipeplay() { eraser::wipeplay_main(job().wipeplay.argc(), job().wipeplay.argv()); }

class RecordingHost : public testing_support::OnDisk<testing_support::QuietHost> {
 public:
  RecordingHost(const std::filesystem::path& path, const pc98::MachineState& start) : recorder(path, start, {}) {}
  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override {
    recorder.frame(state, changed);
  }
  frontend::GifRecorder recorder;
};

void record(const std::filesystem::path& path) {
  testing_support::BoundMachine<RecordingHost> bound(*job().start, path, *job().start);
  run_wipeplay();
  bound.host.recorder.finish(bound.state());
}

void BM_RecordWait1(benchmark::State& state) {
  const auto path = job().directory / "recorded.gif";
  for (auto _ : state) record(path);
}
BENCHMARK(BM_RecordWait1)->Unit(benchmark::kMillisecond);

// The recorder's GIF, decoded once: what the floor compresses.
struct RecordedGif {
  GifFileType* gif = nullptr;
  RecordedGif() {
    const auto path = job().directory / "floor-frames.gif";
    record(path);
    int error = 0;
    gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) == GIF_ERROR) throw std::runtime_error("cannot read " + path.string());
  }
  ~RecordedGif() { DGifCloseFile(gif, nullptr); }
};

int count_bytes(GifFileType* gif, const GifByteType*, int size) {
  *static_cast<size_t*>(gif->UserData) += size_t(size);
  return size;
}

// Compresses every frame of `recorded` again, with nothing to decide.
size_t compress(const GifFileType* recorded) {
  size_t bytes = 0;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, count_bytes, &error);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, recorded->SWidth, recorded->SHeight, 8, 0, recorded->SColorMap);
  for (int i = 0; i < recorded->ImageCount; ++i) {
    const SavedImage& image = recorded->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == GRAPHICS_EXT_FUNC_CODE)
        EGifPutExtension(gif, block.Function, block.ByteCount, block.Bytes);
    }
    const GifImageDesc& desc = image.ImageDesc;
    EGifPutImageDesc(gif, desc.Left, desc.Top, desc.Width, desc.Height, false, desc.ColorMap);
    for (int y = 0; y < desc.Height; ++y) EGifPutLine(gif, image.RasterBits + size_t(y) * desc.Width, desc.Width);
  }
  EGifCloseFile(gif, &error);
  return bytes;
}

// Renders what the recorder renders, and nothing more.
class RenderingHost : public testing_support::OnDisk<testing_support::QuietHost> {
 public:
  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override {
    if (changed.empty()) return;
    frontend::render_shaped(state, frontend::PictureShape::screen, picture);
    benchmark::DoNotOptimize(picture.data());
  }
  std::vector<pc98::Rgb> picture;
};

void BM_RecordFloor(benchmark::State& state) {
  static const RecordedGif recorded;
  for (auto _ : state) {
    testing_support::BoundMachine<RenderingHost> bound(*job().start);
    frontend::render_shaped(bound.state(), frontend::PictureShape::screen, bound.host.picture);
    run_wipeplay();
    frontend::render_shaped(bound.state(), frontend::PictureShape::screen, bound.host.picture);
    benchmark::DoNotOptimize(compress(recorded.gif));
  }
}
BENCHMARK(BM_RecordFloor)->Unit(benchmark::kMillisecond);

}  // namespace
