// Graphics display control, palette and retrace wait: the port writes and
// BIOS calls in the trace, their effect on the machine, and where in the
// raster wait_vsync returns.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "pc98/raster.hpp"
#include "screen/graphics.hpp"
#include "screen_machine.hpp"

namespace {

using screen_testing::ScreenMachine;
using Lines = std::vector<std::string>;

ScreenMachine traced(uint64_t start_ns = 0) { return ScreenMachine({.trace = true, .mouse = std::nullopt, .start_ns = start_ns}); }

TEST(GraphicsControl, InitShowHideMakeTheirBiosCallsAndModeWrite) {
  ScreenMachine m = traced();
  m.state().graphics.display_area = 0;
  m.state().graphics.analogue = false;
  graphics_init();
  EXPECT_EQ(m.trace(), (Lines{"int 18 AX=4200 BX=0000 CX=C000 DX=0000", "int 18 AX=4A00 BX=0000 CX=0600 DX=0000",
                              "out 006A 01"}));
  EXPECT_EQ(m.state().graphics.display_area, 0xC0);
  EXPECT_TRUE(m.state().graphics.analogue);

  m.host.trace_lines.clear();
  graphics_hide();
  EXPECT_FALSE(m.state().graphics.display_on);
  graphics_show();
  EXPECT_TRUE(m.state().graphics.display_on);
  EXPECT_EQ(m.trace(), (Lines{"int 18 AX=4100 BX=0000 CX=0000 DX=0000", "int 18 AX=4000 BX=0000 CX=0000 DX=0000"}));
}

TEST(GraphicsControl, PagePortsTakeTheirArgument) {
  ScreenMachine m = traced();
  set_display_page(1);
  set_draw_page(1);
  EXPECT_EQ(m.state().graphics.display_page, 1);
  EXPECT_EQ(m.state().graphics.draw_page, 1);
  set_draw_page(0);
  EXPECT_EQ(m.state().graphics.draw_page, 0);
  EXPECT_EQ(m.trace(), (Lines{"out 00A4 01", "out 00A6 01", "out 00A6 00"}));
}

TEST(Palette, EntryGoesOutAsIndexRedGreenBlueUnchanged) {
  ScreenMachine m = traced();
  set_palette_entry(3, 0x1F, 0x02, 0x0E);
  EXPECT_EQ(m.trace(), (Lines{"out 00A8 03", "out 00AC 1F", "out 00AA 02", "out 00AE 0E"}));
}

TEST(Palette, LoadWritesAllSixteenEntriesInOrder) {
  ScreenMachine m = traced();
  struct Palette palette;
  for (int k = 0; k < 16; ++k) {
    palette.level[3 * k] = static_cast<unsigned char>(k);             // red
    palette.level[3 * k + 1] = static_cast<unsigned char>(15 - k);    // green
    palette.level[3 * k + 2] = static_cast<unsigned char>(k * 7 % 16);  // blue
  }
  load_palette(&palette);
  Lines expected;
  char line[16];
  for (int k = 0; k < 16; ++k) {
    for (const auto& [port, value] : {std::pair{0xA8, k}, {0xAC, k}, {0xAA, 15 - k}, {0xAE, k * 7 % 16}}) {
      std::snprintf(line, sizeof line, "out %04X %02X", port, value);
      expected.push_back(line);
    }
    EXPECT_EQ(m.state().graphics.palette16[k], (pc98::Rgb{palette.level[3 * k], palette.level[3 * k + 1],
                                                          palette.level[3 * k + 2]}));
  }
  EXPECT_EQ(m.trace(), expected);
}

TEST(Palette, EditorPaletteLightsOnlyColourSeven) {
  ScreenMachine m = traced();
  struct Palette palette = {};
  palette.level[21] = palette.level[22] = palette.level[23] = 13;
  load_palette(&palette);
  ASSERT_EQ(m.trace().size(), 64u);
  EXPECT_EQ((Lines(m.trace().begin() + 28, m.trace().begin() + 32)),
            (Lines{"out 00A8 07", "out 00AC 0D", "out 00AA 0D", "out 00AE 0D"}));
  for (int k = 0; k < 16; ++k)
    EXPECT_EQ(m.state().graphics.palette16[k], k == 7 ? (pc98::Rgb{13, 13, 13}) : pc98::Rgb{}) << k;
}

// The status values that wait_vsync read, in order.
std::string status_reads(const Lines& trace) {
  std::string reads;
  for (const std::string& line : trace) {
    EXPECT_EQ(line.rfind("in 00A0 ", 0), 0u) << line;
    reads += line == "in 00A0 20" ? 'R' : '-';
  }
  return reads;
}

TEST(WaitVsync, OutsideARetraceReturnsAtTheNextOne) {
  ScreenMachine m = traced(pc98::kFrameNs + 1000);
  const uint64_t before = m.machine.retraces();
  wait_vsync();
  EXPECT_EQ(m.machine.retraces(), before + 1);
  EXPECT_TRUE(pc98::in_vsync(m.machine.now_ns()));
  // Clear until the first read that shows the retrace, which ends the wait.
  EXPECT_TRUE(std::regex_match(status_reads(m.trace()), std::regex("-+R"))) << status_reads(m.trace());
}

TEST(WaitVsync, InsideARetraceLetsItEndAndReturnsAtTheNextOne) {
  ScreenMachine m = traced(pc98::kVsyncStartNs + 1000);
  ASSERT_TRUE(pc98::in_vsync(m.machine.now_ns()));
  const uint64_t before = m.machine.retraces();
  wait_vsync();
  EXPECT_EQ(m.machine.retraces(), before + 1);
  EXPECT_TRUE(pc98::in_vsync(m.machine.now_ns()));
  // The retrace it came in during, then clear, then the first read of the next.
  EXPECT_TRUE(std::regex_match(status_reads(m.trace()), std::regex("R+-+R"))) << status_reads(m.trace());
}

TEST(WaitVsync, TwoCallsAreOneFrameApart) {
  ScreenMachine m;
  wait_vsync();
  const uint64_t first = m.machine.now_ns();
  wait_vsync();
  EXPECT_EQ(m.machine.retraces(), 2u);
  EXPECT_NEAR(static_cast<double>(m.machine.now_ns() - first), static_cast<double>(pc98::kFrameNs), 5000.0);
}

}  // namespace
