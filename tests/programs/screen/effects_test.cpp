// Palette fades and the page overlay on the machine: the palettes loaded at
// each step and the retraces they wait, the overlaid picture, and the order
// in which the overlay reaches graphics memory.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pc98/graphics.hpp"
#include "screen/effects.hpp"
#include "screen_machine.hpp"

namespace {

using screen_testing::ScreenMachine;

struct Load {
  std::array<int, 48> levels{};
  int frame = -1;  // retraces begun when the load was made
};

// Reads the palette loads back out of the trace: 64 port writes each.
std::vector<Load> palette_loads(const ScreenMachine& m) {
  std::vector<Load> loads;
  const auto& lines = m.trace();
  int entry = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    unsigned port = 0, value = 0;
    if (std::sscanf(lines[i].c_str(), "out %x %x", &port, &value) != 2) continue;
    if (port == 0xA8) {
      entry = static_cast<int>(value);
      if (entry == 0) loads.push_back({.levels = {}, .frame = m.host.frame_of_line[i]});
      EXPECT_EQ(loads.back().frame, m.host.frame_of_line[i]) << "a load spread over two frames";
      continue;
    }
    const int component = port == 0xAC ? 0 : port == 0xAA ? 1 : 2;
    loads.back().levels[3 * entry + component] = static_cast<int>(value);
  }
  return loads;
}

struct Palette palette_of(std::initializer_list<std::pair<int, std::array<int, 3>>> entries) {
  struct Palette palette = {};
  for (const auto& [k, rgb] : entries)
    for (int c = 0; c < 3; ++c) palette.level[3 * k + c] = static_cast<unsigned char>(rgb[c]);
  return palette;
}

enum class Fade { in, out, to };

struct FadeCase {
  const char* name;
  Fade fade;
  struct Palette start, end;  // start is ignored by fade_in, end by fade_out
};

// Runs one fade from a point inside a frame and checks its frame: 16 loads,
// one every 4 retraces, the first already one step on, 64 retraces in all,
// and the palettes passed in unchanged. Returns the loads.
std::vector<Load> run_fade(const FadeCase& c) {
  ScreenMachine m({.trace = true, .mouse = std::nullopt, .start_ns = 1'000'000});
  const struct Palette start = c.start, end = c.end;
  const uint64_t before = m.machine.retraces();
  switch (c.fade) {
    case Fade::in: fade_in(&end); break;
    case Fade::out: fade_out(&start); break;
    case Fade::to: fade_to(&start, &end); break;
  }
  EXPECT_EQ(m.machine.retraces() - before, 64u) << c.name;
  EXPECT_EQ(0, std::memcmp(&start, &c.start, sizeof start)) << c.name;
  EXPECT_EQ(0, std::memcmp(&end, &c.end, sizeof end)) << c.name;
  std::vector<Load> loads = palette_loads(m);
  EXPECT_EQ(loads.size(), 16u) << c.name;
  for (size_t s = 0; s < loads.size(); ++s) EXPECT_EQ(loads[s].frame, static_cast<int>(before + 4 * (s + 1))) << c.name;
  return loads;
}

TEST(Fades, EveryComponentMovesOneLevelAStepUntilItArrives) {
  const FadeCase cases[] = {
      {"in to black", Fade::in, {}, {}},
      {"in", Fade::in, {}, palette_of({{0, {15, 15, 15}}, {5, {1, 0, 2}}, {15, {8, 15, 3}}})},
      {"out", Fade::out, palette_of({{0, {15, 8, 0}}, {9, {3, 15, 1}}}), {}},
      {"out of black", Fade::out, {}, {}},
      {"to", Fade::to, palette_of({{2, {0, 15, 7}}, {3, {15, 15, 15}}}), palette_of({{2, {15, 0, 7}}, {4, {6, 6, 6}}})},
      {"to itself", Fade::to, palette_of({{1, {4, 5, 6}}}), palette_of({{1, {4, 5, 6}}})},
  };
  for (const FadeCase& c : cases) {
    const struct Palette start = c.fade == Fade::in ? Palette{} : c.start;
    const struct Palette end = c.fade == Fade::out ? Palette{} : c.end;
    const std::vector<Load> loads = run_fade(c);
    for (size_t s = 0; s < loads.size(); ++s) {
      for (int i = 0; i < 48; ++i) {
        const int from = start.level[i], to = end.level[i];
        const int moved = std::min(static_cast<int>(s) + 1, std::abs(to - from));
        EXPECT_EQ(loads[s].levels[i], from + (to > from ? moved : -moved)) << c.name << " step " << s + 1 << " byte " << i;
      }
    }
  }
}

TEST(Fades, ExamplesStepByStep) {
  const std::vector<Load> in = run_fade({"in", Fade::in, {}, palette_of({{0, {15, 15, 15}}})});
  for (int s = 1; s <= 16; ++s)
    EXPECT_EQ((std::array<int, 3>{in[s - 1].levels[0], in[s - 1].levels[1], in[s - 1].levels[2]}),
              (std::array<int, 3>{std::min(s, 15), std::min(s, 15), std::min(s, 15)}));

  const std::vector<Load> out = run_fade({"out", Fade::out, palette_of({{0, {15, 8, 0}}}), {}});
  EXPECT_EQ(out[0].levels[0], 14);
  EXPECT_EQ(out[0].levels[1], 7);
  EXPECT_EQ(out[6].levels[1], 1);
  EXPECT_EQ(out[7].levels[1], 0);  // green gone in step 8
  EXPECT_EQ(out[13].levels[0], 1);
  EXPECT_EQ(out[14].levels[0], 0);  // red in step 15

  const std::vector<Load> to = run_fade({"to", Fade::to, palette_of({{0, {0, 15, 7}}}), palette_of({{0, {15, 0, 7}}})});
  EXPECT_EQ((std::array<int, 3>{to[0].levels[0], to[0].levels[1], to[0].levels[2]}), (std::array<int, 3>{1, 14, 7}));
  EXPECT_EQ((std::array<int, 3>{to[14].levels[0], to[14].levels[1], to[14].levels[2]}), (std::array<int, 3>{15, 0, 7}));
}

TEST(Fades, LevelsAboveFifteenStepTheSameWayAndNeedNotArrive) {
  const std::vector<Load> loads = run_fade({"far", Fade::to, palette_of({{0, {40, 0, 0}}}), palette_of({{0, {0, 0, 20}}})});
  EXPECT_EQ(loads[15].levels[0], 24);
  EXPECT_EQ(loads[15].levels[2], 16);
}

using PlanePage = pc98::PlanePage;

void fill_random(PlanePage& page, unsigned seed) {
  std::mt19937 random(seed);
  for (auto& plane : page)
    for (auto& byte : plane) byte = static_cast<uint8_t>(random());
}

TEST(OverlayPage, PageOneOverPageZeroWithColourZeroTransparent) {
  ScreenMachine m;
  pc98::GraphicsState& g = m.state().graphics;
  fill_random(g.planes[0], 1);
  fill_random(g.planes[1], 2);
  // Some solid stretches: colour 15 under colour 1, and under colour 0.
  for (int x = 0; x < 16; ++x) {
    pc98::set_planar_pixel(g.planes[0], x, 10, 15);
    pc98::set_planar_pixel(g.planes[1], x, 10, x < 8 ? 1 : 0);
  }
  g.draw_page = 1;
  g.display_page = 1;
  const PlanePage page0 = g.planes[0], page1 = g.planes[1];
  const auto palette = g.palette16;

  overlay_page();

  EXPECT_EQ(g.planes[1], page1);
  EXPECT_EQ(g.draw_page, 0);
  EXPECT_EQ(g.display_page, 1);
  EXPECT_EQ(g.palette16, palette);
  EXPECT_EQ(pc98::planar_pixel(g.planes[0], 3, 10), 1);
  EXPECT_EQ(pc98::planar_pixel(g.planes[0], 12, 10), 15);
  int wrong = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t over = pc98::planar_pixel(page1, x, y);
      wrong += pc98::planar_pixel(g.planes[0], x, y) != (over ? over : pc98::planar_pixel(page0, x, y));
    }
  EXPECT_EQ(wrong, 0);
}

TEST(OverlayPage, PageOneAllColourZeroLeavesPageZero) {
  ScreenMachine m;
  pc98::GraphicsState& g = m.state().graphics;
  fill_random(g.planes[0], 3);
  for (auto& plane : g.planes[1]) plane.fill(0);
  const PlanePage page0 = g.planes[0];
  overlay_page();
  EXPECT_EQ(g.planes[0], page0);
}

// Stands in front of the graphics planes and notes every access, in the same
// list as the trace's port writes, before passing it on.
class PlaneSpy : public pc98::MemoryDevice {
 public:
  PlaneSpy(pc98::Machine& machine, std::vector<std::string>& log) : planes_(machine), log_(log) {
    machine.bus().map_memory(0xA8000, 0xBFFFF, this);
    machine.bus().map_memory(0xE0000, 0xE7FFF, this);
  }
  uint8_t read8(uint32_t linear) override {
    note('r', linear);
    return planes_.read8(linear);
  }
  void write8(uint32_t linear, uint8_t value) override {
    note('w', linear);
    planes_.write8(linear, value);
  }

 private:
  void note(char kind, uint32_t linear) {
    char line[16];
    std::snprintf(line, sizeof line, "%c %05X", kind, linear);
    log_.push_back(line);
  }
  pc98::Graphics planes_;
  std::vector<std::string>& log_;
};

TEST(OverlayPage, VisitsTheBandsSideBySide) {
  ScreenMachine m({.trace = true, .mouse = std::nullopt, .start_ns = 0});
  PlaneSpy spy(m.machine, m.host.trace_lines);
  overlay_page();
  const std::vector<std::string>& log = m.trace();

  // One offset: page 1's four bytes, then page 0's read and rewritten plane by plane.
  const std::vector<std::string> first_offset = {
      "out 00A6 01", "r A8000", "r B0000", "r B8000", "r E0000", "out 00A6 00", "r A8000", "w A8000",
      "r B0000",     "w B0000", "r B8000", "w B8000", "r E0000", "w E0000"};
  ASSERT_EQ(log.size(), 32000u * first_offset.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 14), first_offset);

  // The offsets in the order they were written, from the blue plane's writes.
  std::vector<int> order;
  for (const std::string& line : log) {
    if (line[0] != 'w') continue;
    const int offset = std::stoi(line.substr(2), nullptr, 16) - 0xA8000;
    if (offset >= 0 && offset < 0x8000) order.push_back(offset);
  }
  ASSERT_EQ(order.size(), 32000u);
  EXPECT_EQ((std::vector<int>(order.begin(), order.begin() + 3)), (std::vector<int>{0, 1600, 3200}));
  EXPECT_EQ(order[19], 30400);
  EXPECT_EQ(order[20], 1);
  EXPECT_EQ(order.back(), 31999);
  std::vector<bool> seen(32000);
  for (int offset : order) seen[offset] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 32000);
}

}  // namespace
