// The cell erasers through the machine against the same loops on plain
// arrays, which is what the work itself costs, and against a vectorised
// floor (the same bytes cleared a line of a plane at a time, sixteen bytes a
// step), measured in turn; and whole dissolves in virtual time, as emulated
// seconds per wall second.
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
#include "kit/disk_host.hpp"

namespace {

using Bound = testing_support::DiskMachine;
using Clock = std::chrono::steady_clock;

// The same loops as the cell erasers on plain arrays: the machine's own
// video memory, so that both sides reach the same bytes in the same caches,
// and two plain variables for the 256-colour controller's registers. Out of
// line, as the erasers are, so that no call merges with the next one.
struct PlainScreen {
  pc98::GraphicsState& graphics;
  volatile uint16_t bank_register = 0;  // each write made, as each poke is
  volatile uint8_t access_register = 0;
};

// Word read, AND, word write, in every plane of a tile before the next tile.
[[gnu::noinline]] void erase_planar_plain(PlainScreen& screen, unsigned short row, unsigned short mask) {
  auto& planes = screen.graphics.planes[screen.graphics.draw_page & 1];
  unsigned short offset = static_cast<unsigned short>(row * 80);
  for (int tile_row = 0; tile_row < 25; ++tile_row) {
    for (int tile = 0; tile < 40; ++tile) {
      for (auto& plane : planes) {
        uint16_t word;
        std::memcpy(&word, &plane[offset], 2);
        word = static_cast<uint16_t>(word & mask);
        std::memcpy(&plane[offset], &word, 2);
      }
      offset = static_cast<unsigned short>(offset + 2);
    }
    offset = static_cast<unsigned short>(offset + 1200);
  }
}

// One byte a tile through a bank-switched window, the bank register written
// where the window moves, as the packed eraser does.
[[gnu::noinline]] void erase_packed_plain(PlainScreen& screen, unsigned short column, unsigned short row) {
  auto& packed = screen.graphics.packed;
  unsigned short o = static_cast<unsigned short>(row * 640 + column), b = 0;
  screen.bank_register = 0;
  screen.access_register = 0;
  for (int tile_row = 0; tile_row < 25; ++tile_row) {
    if (o >= 32768) {
      screen.bank_register = ++b;
      o = static_cast<unsigned short>(o - 32768);
    }
    const unsigned short line_o = o, line_b = b;
    for (int tile = 0; tile < 40; ++tile) {
      packed[b * 32768u + o] = 0;
      o = static_cast<unsigned short>(o + 16);
      if (o >= 32768) {
        screen.bank_register = ++b;
        o = static_cast<unsigned short>(o - 32768);
      }
    }
    o = static_cast<unsigned short>(line_o + 10240), b = line_b;
  }
}

// Sixteen bytes at a time: GCC's and Clang's vector extension, whatever the target.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

// The planar erase along each line it touches: the line's 80 bytes of each
// plane ANDed with the mask, five vectors a plane.
[[gnu::noinline]] void erase_planar_vectorised(PlainScreen& screen, unsigned short row, unsigned short mask) {
  auto& planes = screen.graphics.planes[screen.graphics.draw_page & 1];
  Bytes16 masks;
  for (int i = 0; i < 16; i += 2) masks[i] = uint8_t(mask), masks[i + 1] = uint8_t(mask >> 8);
  for (int tile_row = 0; tile_row < 25; ++tile_row)
    for (auto& plane : planes) {
      uint8_t* line = &plane[size_t(tile_row * 16 + row) * 80];
      for (int at = 0; at < 80; at += 16) {
        Bytes16 bytes;
        std::memcpy(&bytes, line + at, 16);
        bytes &= masks;
        std::memcpy(line + at, &bytes, 16);
      }
    }
}

// The packed erase along each line it touches: every 16th byte of the 640
// cleared by ANDing the line with a mask, forty vectors a line.
[[gnu::noinline]] void erase_packed_vectorised(PlainScreen& screen, unsigned short column, unsigned short row) {
  Bytes16 masks;
  for (int i = 0; i < 16; ++i) masks[i] = i == column ? 0 : 0xFF;
  for (int tile_row = 0; tile_row < 25; ++tile_row) {
    uint8_t* line = &screen.graphics.packed[size_t(tile_row * 16 + row) * 640];
    for (int at = 0; at < 640; at += 16) {
      Bytes16 bytes;
      std::memcpy(&bytes, line + at, 16);
      bytes &= masks;
      std::memcpy(line + at, &bytes, 16);
    }
  }
}

// The three sides in turn, a round of calls each (the 16 rows, or 16 of the
// 256 cells), so that a change in the host's speed reaches them alike;
// reports each side's time per call and the machine's ratio to the others.
template <typename Machine, typename Plain, typename Vectorised>
void paired(benchmark::State& state, pc98::ColourMode mode, Machine through_machine, Plain on_plain_arrays,
            Vectorised vectorised) {
  Bound bound(mode);
  PlainScreen plain{bound.state().graphics};
  double machine_ns = 0, plain_ns = 0, vector_ns = 0;
  int round = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int call = 0; call < 16; ++call) through_machine(round, call);
    const auto middle = Clock::now();
    for (int call = 0; call < 16; ++call) on_plain_arrays(plain, round, call);
    benchmark::ClobberMemory();
    const auto later = Clock::now();
    for (int call = 0; call < 16; ++call) vectorised(plain, round, call);
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    machine_ns += std::chrono::duration<double, std::nano>(middle - start).count();
    plain_ns += std::chrono::duration<double, std::nano>(later - middle).count();
    vector_ns += std::chrono::duration<double, std::nano>(end - later).count();
    round = (round + 1) & 15;
  }
  const double calls = 16.0 * static_cast<double>(state.iterations());
  state.counters["machine_ns"] = machine_ns / calls;
  state.counters["plain_ns"] = plain_ns / calls;
  state.counters["vectorised_ns"] = vector_ns / calls;
  state.counters["ratio"] = machine_ns / plain_ns;
  state.counters["vectorised_ratio"] = machine_ns / vector_ns;
}

void BM_ErasePlanar(benchmark::State& state) {
  paired(
      state, pc98::ColourMode::colour16, [](int, int row) { erase_cell_planar(row, column_mask[row]); },
      [](PlainScreen& plain, int, int row) { erase_planar_plain(plain, row, column_mask[row]); },
      [](PlainScreen& plain, int, int row) { erase_planar_vectorised(plain, row, column_mask[row]); });
}
// Half a second a repetition: the two sides' ratio drifts with what else
// the host runs, and a longer repetition averages that out.
BENCHMARK(BM_ErasePlanar)->MinTime(0.5);

void BM_ErasePacked(benchmark::State& state) {
  paired(
      state, pc98::ColourMode::colour256, [](int round, int column) { erase_cell_packed(column, round); },
      [](PlainScreen& plain, int round, int column) { erase_packed_plain(plain, column, round); },
      [](PlainScreen& plain, int round, int column) { erase_packed_vectorised(plain, column, round); });
}
BENCHMARK(BM_ErasePacked)->MinTime(0.5);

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
