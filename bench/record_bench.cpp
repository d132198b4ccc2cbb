// A recorded wait-1 dissolve against its floor, and GIF's LZW in each of the
// encoders there are, on the recorder's own frames.
//
// The job is the default preview: the bundled random pattern played by
// `wipeplay preview 1` over the demo picture in 16 colours.
//
// BM_RecordWait1 is that run recorded as `velca pattern preview` records it,
// in process, from the machine already showing the picture: wipeplay, the
// recorder and the GIF written through the one file writer.
//
// The floor is what any recorder of the same GIF must do: BM_RenderingRun,
// the same run with the monitor rendering every picture that the recorder
// renders (the start, each retrace that changed something, the end), plus
// the fastest of the BM_Lzw* benchmarks, each compressing exactly the
// frames of the recorder's GIF (their indices, decoded from it beforehand).
// Left out is only what the recorder itself decides (which frames, which
// rectangle, which index each pixel takes) and the writing of the file.
//
// The LZW encoders: giflib's (the one the recorder used before), Debian's
// libcgif (each frame as a GIF of its own rectangle, no optimisation asked),
// a plain greedy LZW with a direct table written here as the floor, and the
// recorder's own (media/gif_lzw).
#include <benchmark/benchmark.h>
#include <cgif.h>
#include <gif_lib.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "eraser/wipeplay.hpp"
#include "kit/argv.hpp"
#include "kit/bound_machine.hpp"
#include "kit/disk_host.hpp"
#include "kit/files.hpp"
#include "media/demo_picture.hpp"
#include "media/gif_lzw.hpp"
#include "media/gif_recorder.hpp"
#include "media/monitor_shape.hpp"
#include "patterns/pattern_generators.hpp"
#include "pc98/boot.hpp"

namespace {

struct Job {
  std::filesystem::path directory = std::filesystem::path(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path()) / "velca-bench-record";
  ErasePattern pattern = *frontend::generate_pattern("random");
  frontend::IndexedPicture picture = frontend::demo_picture(frontend::PictureMode::colour16);
  std::unique_ptr<pc98::MachineState> start = pc98::boot_state(pc98::ColourMode::colour16);
  testing_support::Argv wipeplay{"wipeplay", (directory / "preview").string(), "1"};

  Job() {
    std::filesystem::create_directories(directory);
    testing_support::write_file(directory / "preview.wpt",
                                std::string(reinterpret_cast<const char*>(pattern.cell), PATTERN_CELLS));
    frontend::show_picture(*start, picture);
  }
};

Job& job() {
  static Job the_job;
  return the_job;
}

class RecordingHost : public testing_support::OnDisk<testing_support::QuietHost> {
 public:
  RecordingHost(const std::filesystem::path& path, const pc98::MachineState& start)
      : writer(path, {}), frames(start, frontend::PictureShape::screen, writer) {}
  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override {
    frames.frame(state, changed);
  }
  frontend::GifWriter writer;
  frontend::RecordingFrames frames;
};

void record(const std::filesystem::path& path) {
  testing_support::BoundMachine<RecordingHost> bound(*job().start, path, *job().start);
  eraser::wipeplay_main(job().wipeplay.argc(), job().wipeplay.argv());
  bound.host.frames.finish(bound.state());
}

void BM_RecordWait1(benchmark::State& state) {
  const auto path = job().directory / "recorded.gif";
  for (auto _ : state) record(path);
}
BENCHMARK(BM_RecordWait1)->Unit(benchmark::kMillisecond);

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

void BM_RenderingRun(benchmark::State& state) {
  for (auto _ : state) {
    testing_support::BoundMachine<RenderingHost> bound(*job().start);
    frontend::render_shaped(bound.state(), frontend::PictureShape::screen, bound.host.picture);
    eraser::wipeplay_main(job().wipeplay.argc(), job().wipeplay.argv());
    frontend::render_shaped(bound.state(), frontend::PictureShape::screen, bound.host.picture);
  }
}
BENCHMARK(BM_RenderingRun)->Unit(benchmark::kMillisecond);

// The recorder's frames, decoded once from its GIF: what each LZW compresses.
struct Frame {
  int width, height, code_size;
  std::vector<uint8_t> indices;
};

struct RecordedFrames {
  std::vector<Frame> frames;
  double pixels = 0;
  RecordedFrames() {
    const auto path = job().directory / "lzw-frames.gif";
    record(path);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) == GIF_ERROR) throw std::runtime_error("cannot read " + path.string());
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
      const size_t count = size_t(image.ImageDesc.Width) * image.ImageDesc.Height;
      frames.push_back({image.ImageDesc.Width, image.ImageDesc.Height, std::max(2, map->BitsPerPixel),
                        std::vector<uint8_t>(image.RasterBits, image.RasterBits + count)});
      pixels += double(count);
    }
    DGifCloseFile(gif, &error);
  }
};

const RecordedFrames& recorded() {
  static const RecordedFrames frames;
  return frames;
}

// Times `compress` over every frame, and reports its time a pixel and the bytes it made.
template <typename Compress>
void lzw(benchmark::State& state, Compress&& compress) {
  const RecordedFrames& frames = recorded();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Frame& frame : frames.frames) bytes += compress(frame);
  }
  state.counters["pixels_per_second"] = benchmark::Counter(frames.pixels, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes"] = double(bytes);
  state.counters["pixels"] = frames.pixels;
}

int count_giflib_bytes(GifFileType* gif, const GifByteType*, int size) {
  *static_cast<size_t*>(gif->UserData) += size_t(size);
  return size;
}

void BM_LzwGiflib(benchmark::State& state) {
  static ColorMapObject* const map = GifMakeMapObject(256, nullptr);
  lzw(state, [](const Frame& frame) {
    size_t bytes = 0;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, count_giflib_bytes, &error);
    map->BitsPerPixel = frame.code_size;
    map->ColorCount = 1 << frame.code_size;
    EGifPutScreenDesc(gif, frame.width, frame.height, 8, 0, nullptr);
    EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, map);
    EGifPutLine(gif, const_cast<GifPixelType*>(frame.indices.data()), int(frame.indices.size()));
    EGifCloseFile(gif, &error);
    return bytes;
  });
}
BENCHMARK(BM_LzwGiflib)->Unit(benchmark::kMillisecond);

int count_cgif_bytes(void* context, const uint8_t*, const size_t size) {
  *static_cast<size_t*>(context) += size;
  return 0;
}

void BM_LzwCgif(benchmark::State& state) {
  static std::array<uint8_t, 3 * 256> palette{};
  lzw(state, [](const Frame& frame) {
    size_t bytes = 0;
    CGIF_Config config{};
    config.pGlobalPalette = palette.data();
    config.numGlobalPaletteEntries = uint16_t(1 << frame.code_size);
    config.width = uint16_t(frame.width);
    config.height = uint16_t(frame.height);
    config.pWriteFn = count_cgif_bytes;
    config.pContext = &bytes;
    CGIF* gif = cgif_newgif(&config);
    CGIF_FrameConfig image{};
    image.pImageData = const_cast<uint8_t*>(frame.indices.data());
    cgif_addframe(gif, &image);
    cgif_close(gif);
    return bytes;
  });
}
BENCHMARK(BM_LzwCgif)->Unit(benchmark::kMillisecond);

// The floor: greedy LZW, each string's extension found in a direct table of
// the frame's alphabet, cleared whenever the codes start again, the codes
// packed into bytes; no sub-blocks, no run of any kind taken faster.
class PlainLzw {
 public:
  size_t compress(const uint8_t* pixels, size_t count, int code_size) {
    bytes_.clear();
    const int clear = 1 << code_size, end = clear + 1;
    int next = end + 1, width = code_size + 1;
    uint64_t bits = 0;
    int held = 0;
    const auto put = [&](int code) {
      bits |= uint64_t(code) << held;
      for (held += width; held >= 8; held -= 8, bits >>= 8) bytes_.push_back(uint8_t(bits));
      if (next >= 1 << width && width < 12) ++width;
    };
    const size_t table = size_t(4096) << code_size;
    std::fill_n(child_.begin(), table, uint16_t{0});
    put(clear);
    int string = pixels[0];
    for (size_t i = 1; i < count; ++i) {
      const uint8_t pixel = pixels[i];
      uint16_t& longer = child_[size_t(string) << code_size | pixel];
      if (longer != 0) {
        string = longer;
        continue;
      }
      put(string);
      if (next == 4095) {
        put(clear);
        next = end + 1, width = code_size + 1;
        std::fill_n(child_.begin(), table, uint16_t{0});
      } else {
        longer = uint16_t(next++);
      }
      string = pixel;
    }
    put(string);
    put(end);
    if (held > 0) bytes_.push_back(uint8_t(bits));
    return bytes_.size();
  }

 private:
  std::vector<uint16_t> child_ = std::vector<uint16_t>(4096 << 8);
  std::vector<uint8_t> bytes_;
};

void BM_LzwPlain(benchmark::State& state) {
  PlainLzw plain;
  lzw(state, [&plain](const Frame& frame) {
    return plain.compress(frame.indices.data(), frame.indices.size(), frame.code_size);
  });
}
BENCHMARK(BM_LzwPlain)->Unit(benchmark::kMillisecond);

void BM_LzwVelca(benchmark::State& state) {
  frontend::GifLzw velca;
  std::vector<uint8_t> blocks;
  lzw(state, [&](const Frame& frame) {
    blocks.clear();
    velca.compress(frame.indices, frame.code_size, blocks);
    return blocks.size();
  });
}
BENCHMARK(BM_LzwVelca)->Unit(benchmark::kMillisecond);

}  // namespace
