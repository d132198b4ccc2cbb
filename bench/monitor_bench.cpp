// Frames per second of the monitor: a full 16-colour and 256-colour screen
// under a text screen filled with two-byte characters.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "text/text_font_loader.hpp"
#include "pc98/boot.hpp"
#include "pc98/monitor.hpp"

namespace {

std::unique_ptr<pc98::MachineState> busy_screen(pc98::ColourMode mode) {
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

void render(benchmark::State& run, pc98::ColourMode mode) {
  const pc98::TextFont& font = frontend::text_font();
  const auto state = busy_screen(mode);
  std::vector<pc98::Rgb> pixels(pc98::kScreenPixels);
  for (auto _ : run) {
    pc98::render_screen(*state, font, pc98::ScreenPixels(pixels.data(), pc98::kScreenPixels));
    benchmark::DoNotOptimize(pixels.data());
  }
  run.counters["frames_per_second"] = benchmark::Counter(double(run.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderScreen16(benchmark::State& run) { render(run, pc98::ColourMode::colour16); }
void BM_RenderScreen256(benchmark::State& run) { render(run, pc98::ColourMode::colour256); }
// Half a second a repetition, so that a moment's load on the host moves a
// repetition's figure less.
BENCHMARK(BM_RenderScreen16)->MinTime(0.5);
BENCHMARK(BM_RenderScreen256)->MinTime(0.5);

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
