// Which changes of the machine's state the window draws again: only those
// the monitor would show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "pc98/boot.hpp"
#include "pc98/monitor.hpp"
#include "pc98/raster.hpp"

namespace {

using State = pc98::MachineState;

TEST(SamePicture, OnlyWhatTheMonitorShowsCounts) {
  struct Case {
    const char* change;
    std::function<void(State&)> screen;  // both states
    std::function<void(State&)> change_to;  // the later state only
    bool same;
  };
  const auto nothing = [](State&) {};
  const auto blinking = [](State& s) { s.text.attributes[0] |= 0x03; };  // visible, blinking
  const auto later = [](State& s) { s.clock.now_ns += 40 * pc98::kFrameNs; };  // past a blink toggle
  const Case cases[] = {
      {"a text character", nothing, [](State& s) { s.text.codes[162] = 'A'; }, false},
      {"the shown page's pixels", nothing, [](State& s) { s.graphics.planes[0][2][100] ^= 1; }, false},
      {"the hidden page's pixels", nothing, [](State& s) { s.graphics.planes[1][2][100] ^= 1; }, true},
      {"a palette entry", nothing, [](State& s) { s.graphics.palette16[3].red ^= 1; }, false},
      {"the shown pointer moving", [](State& s) { s.mouse.pointer_shown = true; }, [](State& s) { ++s.mouse.x; }, false},
      {"the hidden pointer moving", nothing, [](State& s) { ++s.mouse.x; }, true},
      {"the shown cursor moving", [](State& s) { s.console.cursor_shown = true; },
       [](State& s) { ++s.console.cursor_column; }, false},
      {"the hidden cursor moving", nothing, [](State& s) { ++s.console.cursor_column; }, true},
      {"the shown page switched", nothing, [](State& s) { s.graphics.display_page = 1; }, false},
      {"the shown page switched to one alike", [](State& s) { s.graphics.planes[1] = s.graphics.planes[0]; },
       [](State& s) { s.graphics.display_page = 1; }, true},
      // The console writes the line itself into text VRAM; the switch alone shows nothing.
      {"the function-key switch alone", nothing, [](State& s) { s.console.function_keys_shown = true; }, true},
      {"time, nothing blinking", nothing, later, true},
      {"time, a character blinking", blinking, later, false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<State> before = pc98::boot_state(pc98::ColourMode::colour16);
    before->console.cursor_shown = false;
    before->mouse.pointer_shown = false;
    c.screen(*before);
    State after = *before;
    c.change_to(after);
    EXPECT_EQ(pc98::same_picture(*before, after), c.same) << c.change;
  }
}

}  // namespace
