// The cell erasers through the machine against the same loops on plain
// arrays, which is what the work itself costs; and whole dissolves in
// virtual time, as emulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "eraser/cell_erasers.hpp"
#include "eraser/wipeplay.hpp"
#include "kit/argv.hpp"
#include "kit/bound_machine.hpp"

namespace {

using Bound = testing_support::BoundMachine<>;

void BM_ErasePlanarThroughMachine(benchmark::State& state) {
  Bound bound(pc98::ColourMode::colour16);
  unsigned short row = 0;
  for (auto _ : state) {
    erase_cell_planar(row, column_mask[row]);
    row = static_cast<unsigned short>((row + 1) & 15);
  }
}
BENCHMARK(BM_ErasePlanarThroughMachine);

// The same loop over four plain arrays: word read, AND, word write.
void BM_ErasePlanarPlainArrays(benchmark::State& state) {
  static std::array<std::array<uint8_t, 0x8000>, 4> planes;
  for (auto& plane : planes) plane.fill(0xFF);
  unsigned short row = 0;
  for (auto _ : state) {
    const unsigned short mask = column_mask[row];
    unsigned offset = row * 80u;
    for (int tile_row = 0; tile_row < 25; ++tile_row) {
      for (int tile = 0; tile < 40; ++tile) {
        for (auto& plane : planes) {
          uint16_t word;
          std::memcpy(&word, &plane[offset], 2);
          word = static_cast<uint16_t>(word & mask);
          std::memcpy(&plane[offset], &word, 2);
        }
        offset += 2;
      }
      offset += 1200;
    }
    benchmark::DoNotOptimize(planes.data());
    benchmark::ClobberMemory();
    row = static_cast<unsigned short>((row + 1) & 15);
  }
}
BENCHMARK(BM_ErasePlanarPlainArrays);

void BM_ErasePackedThroughMachine(benchmark::State& state) {
  Bound bound(pc98::ColourMode::colour256);
  unsigned short cell = 0;
  for (auto _ : state) {
    erase_cell_packed(cell & 15, cell >> 4);
    cell = static_cast<unsigned short>((cell + 1) & 255);
  }
}
BENCHMARK(BM_ErasePackedThroughMachine);

// The same loop over a plain picture, bank arithmetic included.
void BM_ErasePackedPlainArrays(benchmark::State& state) {
  static std::array<uint8_t, 8 * 32768> packed;
  uint16_t bank_register = 0;
  unsigned short cell = 0;
  for (auto _ : state) {
    unsigned o = (cell >> 4) * 640u + (cell & 15), b = 0;
    bank_register = 0;
    benchmark::DoNotOptimize(bank_register);
    for (int tile_row = 0; tile_row < 25; ++tile_row) {
      if (o >= 32768) b++, bank_register = static_cast<uint16_t>(b), benchmark::DoNotOptimize(bank_register), o -= 32768;
      const unsigned line_o = o, line_b = b;
      for (int tile = 0; tile < 40; ++tile) {
        packed[b * 32768 + o] = 0;
        o += 16;
        if (o >= 32768) b++, bank_register = static_cast<uint16_t>(b), benchmark::DoNotOptimize(bank_register), o -= 32768;
      }
      o = line_o + 10240, b = line_b;
    }
    benchmark::DoNotOptimize(packed.data());
    benchmark::ClobberMemory();
    cell = static_cast<unsigned short>((cell + 1) & 255);
  }
}
BENCHMARK(BM_ErasePackedPlainArrays);

// A whole wipeplay run in virtual time; reports emulated seconds per wall second.
void dissolve(benchmark::State& state, pc98::ColourMode mode, const char* wait) {
  const auto directory = std::filesystem::temp_directory_path() / "velca-bench-dissolve";
  std::filesystem::create_directories(directory);
  const auto pattern = directory / "pat.wpt";
  {
    std::ofstream out(pattern, std::ios::binary);
    for (int i = 0; i < 256; ++i) out.put(static_cast<char>(i * 7 % 256));
  }
  testing_support::Argv argv{"wipeplay", (directory / "pat").string(), wait};
  double emulated_ns = 0, wall_ns = 0;
  for (auto _ : state) {
    Bound bound(mode);
    const auto start = std::chrono::steady_clock::now();
    eraser::wipeplay_main(argv.argc(), argv.argv());
    wall_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    emulated_ns += static_cast<double>(bound.machine.now_ns());
  }
  state.counters["emulated_per_wall"] = emulated_ns / wall_ns;
  state.counters["emulated_s"] = emulated_ns / 1e9 / static_cast<double>(state.iterations());
}

void BM_DissolveWait9Colour16(benchmark::State& state) { dissolve(state, pc98::ColourMode::colour16, "9"); }
void BM_DissolveWait9Colour256(benchmark::State& state) { dissolve(state, pc98::ColourMode::colour256, "9"); }
void BM_DissolveWait0Colour16(benchmark::State& state) { dissolve(state, pc98::ColourMode::colour16, "0"); }
void BM_DissolveWait0Colour256(benchmark::State& state) { dissolve(state, pc98::ColourMode::colour256, "0"); }
BENCHMARK(BM_DissolveWait9Colour16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissolveWait9Colour256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissolveWait0Colour16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DissolveWait0Colour256)->Unit(benchmark::kMillisecond);

}  // namespace
