// Frames per second of the monitor over the screens it shows: the boot
// screen, a photo in 16 and in 256 colours (the text screen clear), and a
// text screen filled with two-byte characters over a 16- and a 256-colour
// screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "media/picture_reduce.hpp"
#include "pc98/boot.hpp"
#include "pc98/monitor.hpp"
#include "text/text_font_loader.hpp"

namespace {

std::unique_ptr<pc98::MachineState> text_screen(pc98::ColourMode mode) {
  auto state = pc98::boot_state(mode);
  for (int row = 0; row < pc98::kTextRows; ++row)
    for (int column = 0; column < pc98::kTextColumns; column += 2) {
      const int offset = row * 160 + column * 2;
      const uint8_t j2 = static_cast<uint8_t>(0x21 + (row * 40 + column / 2) % 94);
      state->text.codes[offset] = 0x30 - 0x20 + row % 16;
      state->text.codes[offset + 1] = j2;
      state->text.codes[offset + 2] = 0x30 - 0x20 + row % 16;
      state->text.codes[offset + 3] = j2 | 0x80;
    }
  state->mouse.pointer_shown = true;
  return state;
}

// Smooth gradients under fine noise, as a photo, reduced as velca picture reduces one.
std::unique_ptr<pc98::MachineState> photo_screen(frontend::PictureMode mode) {
  frontend::RgbImage photo{pc98::kScreenWidth, pc98::kScreenHeight,
                           frontend::PixelBytes(size_t(pc98::kScreenWidth) * pc98::kScreenHeight * 3)};
  uint32_t noise = 12345;
  for (int y = 0; y < photo.height; ++y)
    for (int x = 0; x < photo.width; ++x) {
      noise = noise * 1103515245 + 12345;
      const int jitter = int(noise >> 27) - 16;
      uint8_t* pixel = &photo.rgb[(size_t(y) * photo.width + x) * 3];
      pixel[0] = uint8_t(std::clamp(255 * x / photo.width + jitter, 0, 255));
      pixel[1] = uint8_t(std::clamp(255 * y / photo.height + jitter, 0, 255));
      pixel[2] = uint8_t(std::clamp(int(127 + 127 * std::sin(x * 0.05 + y * 0.03)) + jitter, 0, 255));
    }
  auto state = pc98::boot_state(mode == frontend::PictureMode::colour16 ? pc98::ColourMode::colour16
                                                                        : pc98::ColourMode::colour256);
  std::fill(state->text.codes.begin(), state->text.codes.end(), 0);
  frontend::show_picture(*state, frontend::reduce_picture(photo, mode, true));
  return state;
}

void render(benchmark::State& run, const pc98::MachineState& state) {
  const pc98::TextFont& font = frontend::text_font();
  std::vector<pc98::Rgb> pixels(pc98::kScreenPixels);
  for (auto _ : run) {
    pc98::render_screen(state, font, pc98::ScreenPixels(pixels.data(), pc98::kScreenPixels));
    benchmark::DoNotOptimize(pixels.data());
  }
  run.counters["frames_per_second"] = benchmark::Counter(double(run.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderBoot(benchmark::State& run) { render(run, *pc98::boot_state(pc98::ColourMode::colour16)); }
void BM_RenderPhoto16(benchmark::State& run) { render(run, *photo_screen(frontend::PictureMode::colour16)); }
void BM_RenderPhoto256(benchmark::State& run) { render(run, *photo_screen(frontend::PictureMode::colour256)); }
void BM_RenderText16(benchmark::State& run) { render(run, *text_screen(pc98::ColourMode::colour16)); }
void BM_RenderText256(benchmark::State& run) { render(run, *text_screen(pc98::ColourMode::colour256)); }
// Half a second a repetition, so that a moment's load on the host moves a
// repetition's figure less.
BENCHMARK(BM_RenderBoot)->MinTime(0.5);
BENCHMARK(BM_RenderPhoto16)->MinTime(0.5);
BENCHMARK(BM_RenderPhoto256)->MinTime(0.5);
BENCHMARK(BM_RenderText16)->MinTime(0.5);
BENCHMARK(BM_RenderText256)->MinTime(0.5);

// What merely writing one frame's RGB bytes costs, for scale.
void BM_WriteFrameBytes(benchmark::State& run) {
  std::vector<uint8_t> bytes(pc98::kScreenPixels * sizeof(pc98::Rgb));
  uint8_t value = 0;
  for (auto _ : run) {
    std::memset(bytes.data(), value++, bytes.size());
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteFrameBytes);

}  // namespace
