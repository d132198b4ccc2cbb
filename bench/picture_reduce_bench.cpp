// The colour reduction of a photo-like screen, which runs on one thread so
// that every machine gives the same screen: milliseconds per screen in the
// 16- and the 256-colour mode (aim: a quarter of a second or less).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/picture_reduce.hpp"

namespace {

// Smooth gradients under fine noise: thousands of colours, as in a photo.
frontend::RgbImage photo_screen() {
  frontend::RgbImage image{640, 400, frontend::PixelBytes(640 * 400 * 3)};
  uint32_t noise = 12345;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      noise = noise * 1103515245 + 12345;
      const int jitter = int(noise >> 27) - 16;
      uint8_t* pixel = &image.rgb[(size_t(y) * 640 + x) * 3];
      pixel[0] = uint8_t(std::clamp(255 * x / 640 + jitter, 0, 255));
      pixel[1] = uint8_t(std::clamp(255 * y / 400 + jitter, 0, 255));
      pixel[2] = uint8_t(std::clamp(int(127 + 127 * std::sin(x * 0.05 + y * 0.03)) + jitter, 0, 255));
    }
  return image;
}

void reduce(benchmark::State& run, frontend::PictureMode mode) {
  const frontend::RgbImage photo = photo_screen();
  for (auto _ : run) benchmark::DoNotOptimize(frontend::reduce_picture(photo, mode, true));
}

void BM_ReducePhoto16(benchmark::State& run) { reduce(run, frontend::PictureMode::colour16); }
void BM_ReducePhoto256(benchmark::State& run) { reduce(run, frontend::PictureMode::colour256); }
BENCHMARK(BM_ReducePhoto16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReducePhoto256)->Unit(benchmark::kMillisecond);

}  // namespace
