// The generators behind `velca pattern new`: each kind's defining order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "patterns/pattern_generators.hpp"

namespace {

int step_at(const ErasePattern& pattern, int x, int y) { return pattern.cell[y * 16 + x]; }

ErasePattern made(std::string_view kind, uint64_t seed = frontend::kDefaultRandomSeed) {
  const auto pattern = frontend::generate_pattern(kind, seed);
  EXPECT_TRUE(pattern) << kind;
  return pattern.value_or(ErasePattern{});
}

TEST(Generators, EveryKindUsesEveryStepOnce) {
  ASSERT_EQ(frontend::pattern_kinds().size(), 7u);
  for (std::string_view kind : frontend::pattern_kinds()) {
    const ErasePattern pattern = made(kind);
    std::vector<int> steps(pattern.cell, pattern.cell + 256);
    std::sort(steps.begin(), steps.end());
    std::vector<int> all(256);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(steps, all) << kind;
  }
  EXPECT_FALSE(frontend::generate_pattern("dither"));
  EXPECT_FALSE(frontend::generate_pattern(""));
}

TEST(Generators, BayerIsTheClassicMatrix) {
  // The published 16 x 16 Bayer index matrix (built from [[0 2] [3 1]]):
  // its first two rows and its last one.
  const int rows[3][16] = {
      {0, 128, 32, 160, 8, 136, 40, 168, 2, 130, 34, 162, 10, 138, 42, 170},
      {192, 64, 224, 96, 200, 72, 232, 104, 194, 66, 226, 98, 202, 74, 234, 106},
      {255, 127, 223, 95, 247, 119, 215, 87, 253, 125, 221, 93, 245, 117, 213, 85},
  };
  const ErasePattern bayer = made("bayer");
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(step_at(bayer, x, 0), rows[0][x]) << x;
    EXPECT_EQ(step_at(bayer, x, 1), rows[1][x]) << x;
    EXPECT_EQ(step_at(bayer, x, 15), rows[2][x]) << x;
  }
  // Recursive: each quarter of the steps thins the tile evenly, the first
  // 4^k steps forming a regular lattice of spacing 16 / 2^k.
  for (int k = 0; k <= 4; ++k) {
    const int spacing = 16 >> k, count = 1 << (2 * k);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        EXPECT_EQ(step_at(bayer, x, y) < count, x % spacing == 0 && y % spacing == 0) << k << " " << x << "," << y;
  }
}

TEST(Generators, SpiralGoesRingByRingClockwiseFromTheTopLeftCorner) {
  const ErasePattern spiral = made("spiral");
  std::vector<std::pair<int, int>> by_step(256);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) by_step[step_at(spiral, x, y)] = {x, y};
  int ring_start = 0;
  for (int ring = 0; ring < 8; ++ring) {
    const int side = 16 - 2 * ring, size = side == 2 ? 4 : 4 * side - 4;
    EXPECT_EQ(by_step[ring_start], std::pair(ring, ring)) << ring;          // starts at the ring's corner
    EXPECT_EQ(by_step[ring_start + 1], std::pair(ring + 1, ring)) << ring;  // going right
    for (int s = ring_start; s < ring_start + size; ++s) {
      const auto [x, y] = by_step[s];
      EXPECT_EQ(std::min({x, y, 15 - x, 15 - y}), ring) << s;
    }
    ring_start += size;
  }
  EXPECT_EQ(ring_start, 256);
  for (int s = 1; s < 256; ++s) {
    const int distance =
        std::abs(by_step[s].first - by_step[s - 1].first) + std::abs(by_step[s].second - by_step[s - 1].second);
    EXPECT_EQ(distance, 1) << "steps " << s - 1 << " and " << s << " are not neighbours";
  }
}

TEST(Generators, LineKindsFollowTheirFormula) {
  const ErasePattern rows = made("rows"), columns = made("columns"), diagonal = made("diagonal");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(step_at(rows, x, y), 16 * y + x);
      EXPECT_EQ(step_at(columns, x, y), 16 * x + y);
    }
  // Diagonals from the top-left corner, each from its top end.
  const struct {
    int x, y, step;
  } diagonal_cells[] = {{0, 0, 0},    {1, 0, 1},    {0, 1, 2},    {2, 0, 3},     {1, 1, 4},     {0, 2, 5},
                        {15, 0, 120}, {0, 15, 135}, {15, 1, 136}, {14, 15, 254}, {15, 14, 253}, {15, 15, 255}};
  for (const auto& cell : diagonal_cells)
    EXPECT_EQ(step_at(diagonal, cell.x, cell.y), cell.step) << cell.x << "," << cell.y;
}

TEST(Generators, CircleGrowsFromTheCentreClockwiseFromUp) {
  const ErasePattern circle = made("circle");
  auto distance = [](int x, int y) { return (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15); };
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b)
      if (distance(a % 16, a / 16) < distance(b % 16, b / 16)) {
        ASSERT_LT(circle.cell[a], circle.cell[b]) << a << " " << b;
      }
  // The four centre cells: up-right, down-right, down-left, up-left.
  EXPECT_EQ(step_at(circle, 8, 7), 0);
  EXPECT_EQ(step_at(circle, 8, 8), 1);
  EXPECT_EQ(step_at(circle, 7, 8), 2);
  EXPECT_EQ(step_at(circle, 7, 7), 3);
  // The corners last, in the same turn.
  EXPECT_EQ(step_at(circle, 15, 0), 252);
  EXPECT_EQ(step_at(circle, 15, 15), 253);
  EXPECT_EQ(step_at(circle, 0, 15), 254);
  EXPECT_EQ(step_at(circle, 0, 0), 255);
}

TEST(Generators, RandomIsAFixedShuffleOfItsSeed) {
  // Fisher-Yates from the last cell down over SplitMix64, worked out with a
  // separate script (which reproduces SplitMix64's published outputs for
  // seed 0: e220a8397b1dcdaf, 6e789e6aa1b965f4).
  const struct {
    uint64_t seed;
    int first[16];
  } cases[] = {
      {98, {77, 228, 61, 114, 118, 154, 239, 203, 70, 107, 73, 98, 149, 236, 120, 11}},
      {7, {175, 72, 174, 176, 37, 188, 232, 140, 120, 151, 136, 84, 116, 160, 150, 109}},
      {~uint64_t{0}, {190, 241, 208, 236, 154, 126, 200, 4, 219, 116, 189, 33, 101, 55, 91, 95}},
  };
  for (const auto& c : cases) {
    const ErasePattern pattern = made("random", c.seed);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pattern.cell[i], c.first[i]) << "seed " << c.seed << " cell " << i;
  }
  const ErasePattern default_seed = made("random");
  EXPECT_TRUE(std::equal(default_seed.cell, default_seed.cell + 256, made("random", 98).cell));
}

}  // namespace
