// Which screen lines a frame says may have changed: never fewer than did.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "kit/recording_host.hpp"
#include "pc98/ports.hpp"
#include "pc98/raster.hpp"

namespace pc98 {
void PrintTo(const ChangedLines& lines, std::ostream* out) { *out << "lines [" << lines.first << ", " << lines.end << ")"; }
}  // namespace pc98

namespace {

using testing_support::RecordingMachine;
using pc98::ChangedLines;

// What the next frame says after `work`, on a machine whose first frame
// (everything, as always) has passed.
ChangedLines lines_after(pc98::ColourMode mode, const std::function<void()>& work) {
  RecordingMachine m(mode);
  const auto next_frame = [&m] { m.machine.idle_until(pc98::next_vsync_start(m.machine.now_ns())); };
  port_in(pc98::kPortGdcStatus);  // the program's first touch of the screen
  next_frame();
  work();
  next_frame();
  return m.host.changed.back();
}

void set_bank(uint16_t bank) { poke_word(pc98::kSegPlaneIntensity, pc98::kPegcBankA8Offset, bank); }

TEST(ChangedLines, TheLinesThatTheMemoryReachedShowsOrAllWhenADeviceChanged) {
  const ChangedLines all = ChangedLines::whole_screen();
  const struct {
    std::string what;
    pc98::ColourMode mode;
    std::function<void()> work;
    ChangedLines expected;
  } cases[] = {
      {"nothing", pc98::ColourMode::colour16, [] {}, ChangedLines::none()},
      {"a read of the screen", pc98::ColourMode::colour16, [] { peek_word(pc98::kSegPlaneRed, 0); }, {0, 52}},
      // Bytes 4096-8191 of a plane: lines 51-102.
      {"a plane's second page", pc98::ColourMode::colour16,
       [] { poke_word(pc98::kSegPlaneIntensity, 100 * 80, 0); }, {51, 103}},
      {"two pages apart", pc98::ColourMode::colour16,
       [] {
         poke_byte(pc98::kSegPlaneBlue, 0, 0);
         poke_byte(pc98::kSegPlaneGreen, 399 * 80, 0);
       },
       {0, 400}},
      {"the page not shown", pc98::ColourMode::colour16,
       [] {
         port_out(pc98::kPortDrawPage, 1);
         poke_word(pc98::kSegPlaneBlue, 0, 0);
       },
       ChangedLines::none()},
      {"the draw page switched under a reached page", pc98::ColourMode::colour16,
       [] {
         port_out(pc98::kPortDrawPage, 1);
         poke_word(pc98::kSegPlaneBlue, 0, 0);
         port_out(pc98::kPortDrawPage, 0);
       },
       {0, 52}},
      {"the palette", pc98::ColourMode::colour16, [] { port_out(pc98::kPortPaletteRed, 3); }, all},
      {"the displayed page", pc98::ColourMode::colour16, [] { port_out(pc98::kPortDisplayPage, 1); }, all},
      {"text", pc98::ColourMode::colour16, [] { poke_word(pc98::kSegTextCodes, 3998, 'A'); }, all},
      // Bank 3, byte 5: linear 98,309, in the page of lines 153-159.
      {"a bank of the packed picture", pc98::ColourMode::colour256,
       [] {
         set_bank(3);
         poke_byte(pc98::kSegPlaneBlue, 5, 0);
       },
       {153, 160}},
      // The bank moved under a page already reached: both banks' lines.
      {"two banks through one page", pc98::ColourMode::colour256,
       [] {
         set_bank(0);
         poke_byte(pc98::kSegPlaneBlue, 0, 0);
         set_bank(7);
         poke_byte(pc98::kSegPlaneBlue, 0, 0);
       },
       {0, 365}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_after(c.mode, c.work), c.expected) << c.what;
}

TEST(ChangedLines, BlinkingTextTurnsAChangingFrameIntoTheWholeScreen) {
  RecordingMachine m;
  port_in(pc98::kPortGdcStatus);
  const auto frame_with_a_write = [&m] {
    poke_byte(pc98::kSegPlaneBlue, 0, 0);
    m.machine.idle_until(pc98::next_vsync_start(m.machine.now_ns()));
    return m.host.changed.back();
  };
  while (m.machine.retraces() % 32 != 2) m.machine.idle_until(pc98::next_vsync_start(m.machine.now_ns()));
  frame_with_a_write();
  EXPECT_EQ(frame_with_a_write(), (ChangedLines{0, 52}));
  // The blinking phase turns every 32 frames, without a write.
  for (int i = 0; i < 32; ++i) m.machine.idle_until(pc98::next_vsync_start(m.machine.now_ns()));
  EXPECT_EQ(frame_with_a_write(), ChangedLines::whole_screen());
  EXPECT_EQ(frame_with_a_write(), (ChangedLines{0, 52}));
}

}  // namespace
