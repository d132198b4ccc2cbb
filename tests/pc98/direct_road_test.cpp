// The direct road of a program's memory accesses: the countdown word gives
// the retrace at the same access as counting nanoseconds would, and a store
// through the hint lands where the page tables say, in the bank now shown,
// with the machine still hearing of every page reached in a frame.
#include <gtest/gtest.h>

#include <string>

#include "kit/recording_host.hpp"
#include "pc98/ports.hpp"
#include "pc98/raster.hpp"

namespace {

using pc98::DirectAccess;
using testing_support::RecordingMachine;

TEST(Countdown, TheSlowRoadComesAtTheAccessThatBringsTheTimeToZeroAndTheHintStays) {
  const uint64_t hint = 0x1234500 | 0x15;
  const struct {
    int64_t ns;
    int64_t direct_accesses;
  } cases[] = {
      {-500, 0}, {0, 0}, {1, 0}, {500, 0}, {501, 1}, {1000, 1}, {1001, 2},
      {static_cast<int64_t>(pc98::kFrameNs), (static_cast<int64_t>(pc98::kFrameNs) - 1) / 500},
      // Beyond what the word holds: the accesses run out first, and the slow
      // road recounts the time that is left.
      {40'000'000, DirectAccess::kMostAccesses},
  };
  for (const auto& c : cases) {
    DirectAccess access;
    access.set_hint(hint);
    access.set_until_retrace_ns(c.ns);
    int64_t direct = 0;
    while (access.countdown - DirectAccess::kOneAccess >= 0) {
      access.countdown -= DirectAccess::kOneAccess;
      ++direct;
    }
    EXPECT_EQ(direct, c.direct_accesses) << c.ns;
    access.countdown -= DirectAccess::kOneAccess;  // the access that takes the slow road
    EXPECT_EQ(access.until_retrace_ns(), c.ns - 500 * (direct + 1)) << c.ns;
    EXPECT_EQ(access.hint(), hint) << c.ns;
    access.set_until_retrace_ns(access.until_retrace_ns());
    EXPECT_EQ(access.until_retrace_ns(), c.ns - 500 * (direct + 1)) << c.ns;
    EXPECT_EQ(access.countdown >= DirectAccess::kOneAccess, access.until_retrace_ns() > 500) << c.ns;
  }
}

TEST(Countdown, WithNoMachineEveryAccessIsRefusedHoweverMany) {
  // More refusals than the word holds accesses: none may run it down past its end.
  int refused = 0;
  for (int64_t i = 0; i <= DirectAccess::kMostAccesses + 1; ++i) {
    try {
      poke_byte(pc98::kSegPlaneBlue, 0, 0);
    } catch (const pc98::MachineStop& stop) {
      refused += std::string(stop.what()) == "no machine is switched on";
    }
  }
  EXPECT_EQ(refused, DirectAccess::kMostAccesses + 2);
}

void set_bank(uint16_t offset, uint16_t bank) { poke_word(pc98::kSegPlaneIntensity, offset, bank); }

uint8_t hinted_granule(RecordingMachine& m) {
  return static_cast<uint8_t>(m.machine.bus().direct_access().hint() & DirectAccess::kGranuleMask);
}

TEST(Hint, StoresThroughItLandInTheBankShownAndNeverPastItsWindow) {
  RecordingMachine m(pc98::ColourMode::colour256);
  const auto& packed = m.state().graphics.packed;
  port_in(pc98::kPortGdcStatus);  // the program's first touch of the screen
  set_bank(pc98::kPegcBankA8Offset, 2);
  set_bank(pc98::kPegcBankB0Offset, 7);
  for (uint16_t offset = 0; offset < 0x8000; offset += 0x1000) poke_byte(pc98::kSegPlaneBlue, offset, 1);
  ASSERT_EQ(hinted_granule(m), 0xA8000 >> 15);  // the window is whole: what follows takes the hint

  set_bank(pc98::kPegcBankA8Offset, 5);
  poke_byte(pc98::kSegPlaneBlue, 100, 0x77);
  EXPECT_EQ(packed[5 * 0x8000 + 100], 0x77);
  EXPECT_NE(packed[2 * 0x8000 + 100], 0x77);
  EXPECT_EQ(peek_byte(pc98::kSegPlaneBlue, 100), 0x77);

  // Past the window through the same segment, and through a segment that
  // starts in the window's last paragraph: the B000h window's bank, not the
  // bank that follows the A800h window's.
  poke_byte(pc98::kSegPlaneBlue, 0x8000 + 10, 0x55);
  poke_byte(0xAFFF, 0x20, 0x66);
  EXPECT_EQ(packed[7 * 0x8000 + 10], 0x55);
  EXPECT_EQ(packed[7 * 0x8000 + 0x10], 0x66);
  EXPECT_NE(packed[6 * 0x8000 + 10], 0x55);
  EXPECT_NE(packed[6 * 0x8000 + 0x10], 0x66);
  EXPECT_EQ(peek_byte(0xAFFF, 0x20), 0x66);
}

TEST(Hint, ARetraceWithdrawsItSoThatTheNextFrameStillHearsOfTheWrite) {
  RecordingMachine m(pc98::ColourMode::colour256);
  const auto next_frame = [&m] { m.machine.idle_until(pc98::next_vsync_start(m.machine.now_ns())); };
  port_in(pc98::kPortGdcStatus);
  for (uint16_t offset = 0; offset < 0x8000; offset += 0x1000) poke_byte(pc98::kSegPlaneBlue, offset, 1);
  ASSERT_EQ(hinted_granule(m), 0xA8000 >> 15);
  next_frame();
  EXPECT_EQ(hinted_granule(m), DirectAccess::kNoHint);
  poke_byte(pc98::kSegPlaneBlue, 40 * 640, 0);  // bank 0: line 40 of the picture
  next_frame();
  const pc98::ChangedLines lines = m.host.changed.back();
  EXPECT_LE(lines.first, 40);
  EXPECT_GT(lines.end, 40);
}

}  // namespace
