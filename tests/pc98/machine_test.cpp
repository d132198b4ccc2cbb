#include <gtest/gtest.h>

#include "pc98/ports.hpp"
#include "pc98/raster.hpp"
#include "kit/recording_host.hpp"

namespace {

using testing_support::RecordingMachine;

TEST(Bus, UnmappedPortsReadFFAndIgnoreWritesUnmappedMemoryToo) {
  RecordingMachine m;
  EXPECT_EQ(port_in(0x0123), 0xFF);
  port_out(0x0123, 0x55);
  EXPECT_EQ(peek_byte(0x1000, 0), 0xFF);
  poke_byte(0x1000, 0, 1);
  EXPECT_EQ(peek_byte(0x1000, 0), 0xFF);
}

TEST(Graphics, PlanesFollowTheDrawPageAndWordsAreLowByteFirst) {
  RecordingMachine m;
  port_out(pc98::kPortDrawPage, 1);
  poke_word(pc98::kSegPlaneGreen, 10, 0x1234);
  EXPECT_EQ(m.state().graphics.planes[1][2][10], 0x34);
  EXPECT_EQ(m.state().graphics.planes[1][2][11], 0x12);
  port_out(pc98::kPortDrawPage, 0);
  EXPECT_NE(peek_word(pc98::kSegPlaneGreen, 10), 0x1234);
  port_out(pc98::kPortDisplayPage, 1);
  EXPECT_EQ(m.state().graphics.display_page, 1);
}

TEST(Graphics, OneSelectsTheSixteenColourModeWithTheAnaloguePaletteFromAnyMode) {
  RecordingMachine m(pc98::ColourMode::colour256);
  m.state().graphics.analogue = false;
  port_out(pc98::kPortModeFlipFlop2, pc98::kModeAnalogue16);  // with the extended bits locked, too
  EXPECT_FALSE(m.state().graphics.colour256);
  EXPECT_TRUE(m.state().graphics.analogue);
  port_out(pc98::kPortModeReadback, pc98::kReadbackColour256);
  EXPECT_EQ(port_in(pc98::kPortModeReadback), 0);
  // The palette ports reach the 16 colours again, and A800h the first plane.
  port_out(pc98::kPortPaletteIndex, 7);
  port_out(pc98::kPortPaletteRed, 13);
  EXPECT_EQ(m.state().graphics.palette16[7].red, 13);
  poke_byte(pc98::kSegPlaneBlue, 0, 0x5A);
  EXPECT_EQ(m.state().graphics.planes[0][0][0], 0x5A);
}

TEST(Graphics, PaletteKeepsFourBitLevelsInTheSixteenColourMode) {
  RecordingMachine m;
  port_out(pc98::kPortPaletteIndex, 7);
  port_out(pc98::kPortPaletteRed, 0x1D);
  port_out(pc98::kPortPaletteGreen, 2);
  port_out(pc98::kPortPaletteBlue, 3);
  EXPECT_EQ(m.state().graphics.palette16[7], (pc98::Rgb{13, 2, 3}));
}

TEST(Graphics, TheColourModeSwitchesOnlyWhileUnlockedAndChangesTheMemoryMap) {
  RecordingMachine m;
  port_out(pc98::kPortModeFlipFlop2, pc98::kModeColour256);  // locked: ignored
  EXPECT_FALSE(m.state().graphics.colour256);
  port_out(pc98::kPortModeFlipFlop2, pc98::kModeChangeEnable);
  port_out(pc98::kPortModeFlipFlop2, pc98::kModeColour256);
  port_out(pc98::kPortModeFlipFlop2, pc98::kModeChangeDisable);
  EXPECT_TRUE(m.state().graphics.colour256);
  port_out(pc98::kPortModeReadback, pc98::kReadbackColour256);
  EXPECT_EQ(port_in(pc98::kPortModeReadback), 1);
  // E000h now holds the controller's registers, A800h a window on the packed picture.
  poke_word(pc98::kSegPlaneIntensity, pc98::kPegcBankA8Offset, 3);
  poke_byte(pc98::kSegPlaneBlue, 5, 0x99);
  EXPECT_EQ(m.state().graphics.packed[3 * 32768 + 5], 0x99);
  EXPECT_EQ(peek_word(pc98::kSegPlaneIntensity, pc98::kPegcBankA8Offset), 3);
  poke_word(pc98::kSegPlaneIntensity, pc98::kPegcBankA8Offset, 8);  // past the picture: nothing answers
  poke_byte(pc98::kSegPlaneBlue, 0, 0x11);
  EXPECT_EQ(peek_byte(pc98::kSegPlaneBlue, 0), 0xFF);
}

TEST(Gdc, RetraceBitFollowsTheRasterAndPollingJumpsToTheNextEdge) {
  RecordingMachine m(pc98::ColourMode::colour16, true);
  EXPECT_EQ(port_in(pc98::kPortGdcStatus), 0x00);
  EXPECT_EQ(port_in(pc98::kPortGdcStatus), pc98::kGdcStatusVsync);  // the poll jumped to the retrace
  EXPECT_EQ(m.machine.now_ns(), pc98::kVsyncStartNs);
  EXPECT_EQ(m.machine.retraces(), 1u);
  EXPECT_EQ(m.host.frames, 1);
  EXPECT_EQ(port_in(pc98::kPortGdcStatus), 0x00);  // and on to its end
  EXPECT_EQ(m.machine.now_ns(), pc98::kFrameNs);
  EXPECT_EQ(m.host.trace_lines, (std::vector<std::string>{"in 00A0 00", "in 00A0 20", "in 00A0 00"}));
}

TEST(CrtBios, StartsAndStopsTheGraphicsDisplay) {
  RecordingMachine m(pc98::ColourMode::colour16, true);
  CpuRegisters r;
  r.ax = 0x4100;
  software_interrupt(pc98::kIntCrtBios, r);
  EXPECT_FALSE(m.state().graphics.display_on);
  r = {};
  r.ax = 0x4000;
  software_interrupt(pc98::kIntCrtBios, r);
  EXPECT_TRUE(m.state().graphics.display_on);
  r = {0x4200, 0, 0xC000, 0};
  software_interrupt(pc98::kIntCrtBios, r);
  EXPECT_EQ(m.host.trace_lines.back(), "int 18 AX=4200 BX=0000 CX=C000 DX=0000");
}

}  // namespace
