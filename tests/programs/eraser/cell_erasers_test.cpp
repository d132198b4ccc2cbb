#include <gtest/gtest.h>

#include <algorithm>

#include "eraser/cell_erasers.hpp"
#include "kit/recording_host.hpp"

namespace {

using testing_support::RecordingMachine;

// Every plane byte of page 0 set, so that each cleared bit shows.
void fill_planes(pc98::MachineState& state, uint8_t value) {
  for (auto& plane : state.graphics.planes[0]) plane.fill(value);
}

TEST(ErasePlanar, TopLeftCellClearsBit7OfEvenBytesOnEvery16thLine) {
  RecordingMachine m;
  fill_planes(m.state(), 0xFF);
  erase_cell_planar(0, column_mask[0]);
  for (const auto& plane : m.state().graphics.planes[0])
    for (int offset = 0; offset < pc98::kPlaneBytesShown; ++offset) {
      const int line = offset / 80, byte = offset % 80;
      const bool hit = line % 16 == 0 && byte % 2 == 0;
      ASSERT_EQ(plane[offset], hit ? 0x7F : 0xFF) << "offset " << offset;
    }
}

TEST(ErasePlanar, BottomRightCellClearsBit0OfOddBytesOnLines15To399) {
  RecordingMachine m;
  fill_planes(m.state(), 0xFF);
  erase_cell_planar(15, column_mask[15]);
  for (const auto& plane : m.state().graphics.planes[0]) {
    EXPECT_EQ(plane[1201], 0xFE);
    EXPECT_EQ(plane[1279], 0xFE);
    EXPECT_EQ(plane[31921], 0xFE);
    EXPECT_EQ(plane[31999], 0xFE);
    EXPECT_EQ(plane[1200], 0xFF);
    int cleared = 0;
    for (int offset = 0; offset < pc98::kPlaneBytesShown; ++offset) cleared += plane[offset] != 0xFF;
    EXPECT_EQ(cleared, 1000);
  }
}

TEST(ErasePlanar, AllCellsLeaveEveryPlaneZeroAndTouchOnlyTheDrawPage) {
  RecordingMachine m;
  const auto page1 = m.state().graphics.planes[1];
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 16; ++column) erase_cell_planar(row, column_mask[column]);
  for (const auto& plane : m.state().graphics.planes[0])
    for (int offset = 0; offset < pc98::kPlaneBytesShown; ++offset) ASSERT_EQ(plane[offset], 0) << offset;
  EXPECT_EQ(m.state().graphics.planes[1], page1);
}

TEST(ErasePlanar, WorksOnThePageThatPortA6Opens) {
  RecordingMachine m;
  port_out(0xA6, 1);
  const auto page0 = m.state().graphics.planes[0];
  erase_cell_planar(0, column_mask[0]);
  EXPECT_EQ(m.state().graphics.planes[0], page0);
  EXPECT_EQ(m.state().graphics.planes[1][0][0] & 0x80, 0);
}

std::vector<std::string> bank_writes(const std::vector<std::string>& trace) {
  std::vector<std::string> writes;
  for (const std::string& line : trace)
    if (line.rfind("mem E000:", 0) == 0) writes.push_back(line);
  return writes;
}

TEST(ErasePacked, RegisterSequenceSelectsPackedAccessAndFollowsTheBanks) {
  RecordingMachine m(pc98::ColourMode::colour256, true);
  erase_cell_packed(0, 3);
  // Line 51 starts at 32,640 in bank 0; its ninth tile is the first byte of bank 1.
  const std::vector<std::string> expected = {
      "mem E000:0004 0000", "mem E000:0100 00", "mem E000:0004 0001", "mem E000:0004 0001",
      "mem E000:0004 0002", "mem E000:0004 0003", "mem E000:0004 0004", "mem E000:0004 0005",
      "mem E000:0004 0006", "mem E000:0004 0006", "mem E000:0004 0007",
  };
  EXPECT_EQ(bank_writes(m.host.trace_lines), expected);
  const auto& packed = m.state().graphics.packed;
  EXPECT_EQ(packed[32640 + 112], 0);   // eighth tile of line 51, bank 0
  EXPECT_EQ(packed[32768], 0);         // ninth tile, bank 1 offset 0
  EXPECT_NE(packed[32768 + 1], 0);
  EXPECT_EQ(m.state().graphics.bank_a8, 7);
  EXPECT_EQ(m.state().graphics.access_mode, 0);
}

TEST(ErasePacked, LastByteOfTheBottomRightCellIsInBank7) {
  RecordingMachine m(pc98::ColourMode::colour256);
  erase_cell_packed(15, 15);
  EXPECT_EQ(m.state().graphics.packed[255999], 0);
  EXPECT_EQ(m.state().graphics.packed[7 * 32768 + 26623], 0);
  EXPECT_NE(m.state().graphics.packed[255998], 0);
}

TEST(ErasePacked, AllCellsClearEachPixelOnce) {
  RecordingMachine m(pc98::ColourMode::colour256);
  const auto& packed = m.state().graphics.packed;
  auto zeros = [&] { return std::count(packed.begin(), packed.begin() + pc98::kPackedBytesShown, 0); };
  ASSERT_EQ(zeros(), 0);
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 16; ++column) {
      const auto before = zeros();
      erase_cell_packed(column, row);
      ASSERT_EQ(zeros() - before, 1000) << "cell " << column << "," << row;  // 1000 pixels no other cell had
    }
  for (int i = 0; i < pc98::kPackedBytesShown; ++i) ASSERT_EQ(m.state().graphics.packed[i], 0) << i;
  EXPECT_EQ(m.state().graphics.bank_a8, 7);
}

}  // namespace
