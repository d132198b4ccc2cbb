// A decompression bomb: a progressive JPEG of 2000 x 2000 pixels whose last
// scan is repeated 12,000 times. Each repeat is a pass over
// the whole picture, so without a bound its decoding takes minutes; with the
// bound it is refused at once. Reports the seconds spent per megabyte of file
// (aim: well under one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/failure.hpp"
#include "kit/picture_files.hpp"
#include "media/picture_gate.hpp"

namespace {

constexpr int kSide = 2000;
constexpr int kRepeats = 12'000;

// A grey 2000 x 2000 picture of four flat squares a side, as a progressive JPEG.
std::string progressive_jpeg() {
  frontend::RgbImage squares{kSide, kSide, frontend::PixelBytes(size_t(kSide) * kSide * 3)};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      std::fill_n(&squares.rgb[(size_t(y) * kSide + x) * 3], 3, uint8_t(128 + (x / 500 + y / 500) % 2));
  return testing_support::jpeg_bytes(squares, {.quality = 75, .progressive = true, .grey = true});
}

std::string bomb() {
  const std::string jpeg = progressive_jpeg();
  const size_t last_scan = jpeg.rfind("\xFF\xDA"), end = jpeg.size() - 2;  // before the end marker
  std::string repeated = jpeg.substr(0, end);
  const std::string scan = jpeg.substr(last_scan, end - last_scan);
  // The last scan of a nearly flat picture refines nothing: a few bytes of
  // end-of-band runs, each repeat of them another pass all the same.
  for (int i = 0; i < kRepeats; ++i) repeated += scan;
  return repeated + "\xFF\xD9";
}

void BM_PictureBombRefused(benchmark::State& state) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "velca-bench-bomb.jpg";
  const std::string bytes = bomb();
  std::ofstream(path, std::ios::binary) << bytes;
  double seconds = 0;
  bool refused = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    try {
      frontend::decode_picture(path);
      refused = false;
    } catch (const frontend::Failure&) {
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::filesystem::remove(path);
  const double megabytes = static_cast<double>(bytes.size()) / (1 << 20);
  state.counters["seconds_per_megabyte"] = seconds / static_cast<double>(state.iterations()) / megabytes;
  state.counters["megabytes"] = megabytes;
  state.counters["refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_PictureBombRefused)->Unit(benchmark::kMillisecond);

}  // namespace
