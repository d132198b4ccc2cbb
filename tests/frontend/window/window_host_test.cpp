// The window host on SDL's offscreen driver: the picture it shows, when it
// opens, a wipemake session driven by pushed mouse and key events, and the
// machine switched off by closing the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/wipemake.hpp"
#include "eraser/wipeplay.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"
#include "text/text_font_loader.hpp"
#include "window/window_host.hpp"
#include "offscreen.hpp"
#include "pc98/boot.hpp"
#include "pc98/machine.hpp"
#include "pc98/monitor.hpp"
#include "pc98/platform.hpp"
#include "screen/graphics.hpp"
#include "media/monitor_shape.hpp"
#include "kit/argv.hpp"
#include "kit/command.hpp"
#include "kit/failure_kind.hpp"
#include "kit/files.hpp"

namespace {

using namespace window_testing;
using testing_support::read_file;
using testing_support::ScratchDirectory;
using testing_support::write_file;

frontend::WindowHostOptions virtual_time_window(int scale = 1, bool aspect_4_3 = false) {
  frontend::WindowHostOptions options;
  options.real_time = false;
  options.look = {scale, aspect_4_3};
  return options;
}

// Runs a program on the machine; a stop gives its status.
int run_on(pc98::Machine& machine, int (*entry)(int, char**), std::vector<std::string> words) {
  testing_support::Argv argv(std::move(words));
  pc98::MachineBinding binding(machine);
  try {
    return entry(argv.argc(), argv.argv());
  } catch (const pc98::MachineStop& stop) {
    return stop.exit_status();
  }
}


// A picture and some text, shown at the next retrace.
int draw_and_wait(int, char**) {
  graphics_init();
  graphics_show();
  for (unsigned char i = 0; i < 16; ++i) set_palette_entry(i, i, static_cast<unsigned char>(15 - i), 7);
  for (uint16_t offset = 0; offset < 32000; ++offset) {
    poke_byte(0xA800, offset, static_cast<uint8_t>(offset * 7));
    poke_byte(0xB000, offset, static_cast<uint8_t>(offset >> 3));
  }
  dos_write("\x1B[2J\x1B[5;10Hwindow \x89\xE6\x96\xCA", 23);
  wait_vsync();
  wait_vsync();
  return 0;
}

class WindowHost : public OffscreenTest {};

std::vector<pc98::Rgb> rendered(const pc98::MachineState& state) {
  std::vector<pc98::Rgb> pixels(pc98::kScreenPixels);
  pc98::render_screen(state, frontend::text_font(), pc98::ScreenPixels(pixels.data(), pc98::kScreenPixels));
  return pixels;
}

TEST_F(WindowHost, ShowsTheRenderersPixelsOneToOneAndEnlargedInAResizedWindow) {
  frontend::WindowHost window(virtual_time_window());
  pc98::Machine machine(window, *pc98::boot_state(pc98::ColourMode::colour16));
  ASSERT_EQ(run_on(machine, draw_and_wait, {"draw"}), 0);
  ASSERT_TRUE(window.is_open());
  const std::vector<pc98::Rgb> expected = rendered(machine.state());
  int width = 0, height = 0;
  std::vector<pc98::Rgb> shown = window_pixels(window.window_id(), width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 400);
  EXPECT_TRUE(shown == expected);

  // Resized to 1400 x 900: the picture doubles, centred at (60, 50), black around it.
  SDL_SetWindowSize(SDL_GetWindowFromID(window.window_id()), 1400, 900);
  ASSERT_EQ(run_on(machine, draw_and_wait, {"draw"}), 0);
  shown = window_pixels(window.window_id(), width, height);
  ASSERT_EQ(width, 1400);
  ASSERT_EQ(height, 900);
  int differing = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside = x >= 60 && x < 60 + 1280 && y >= 50 && y < 50 + 800;
      const pc98::Rgb want = inside ? expected[size_t((y - 50) / 2) * 640 + (x - 60) / 2] : pc98::Rgb{};
      differing += !(shown[size_t(y) * width + x] == want);
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(WindowHost, TheFourThreeLookIsTheMonitorShapedPictureEnlargedByWholeSteps) {
  // As a 4:3 screenshot at the same scale has it: the 400 lines resampled to
  // 480 and each pixel then an exact block, so the columns stay sharp.
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    frontend::WindowHost window(virtual_time_window(scale, true));
    pc98::Machine machine(window, *pc98::boot_state(pc98::ColourMode::colour16));
    ASSERT_EQ(run_on(machine, draw_and_wait, {"draw"}), 0);
    SDL_SetWindowSize(SDL_GetWindowFromID(window.window_id()), 640 * scale, 480 * scale);
    ASSERT_EQ(run_on(machine, draw_and_wait, {"draw"}), 0);
    std::vector<pc98::Rgb> shaped;
    frontend::render_shaped(machine.state(), frontend::PictureShape::monitor, shaped);
    int width = 0, height = 0;
    const std::vector<pc98::Rgb> shown = window_pixels(window.window_id(), width, height);
    ASSERT_EQ(width, 640 * scale);
    ASSERT_EQ(height, 480 * scale);
    int differing = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        differing += !(shown[size_t(y) * width + x] == shaped[size_t(y / scale) * 640 + x / scale]);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(WindowHost, OpensOnlyWhenTheProgramTouchesTheScreen) {
  ScratchDirectory scratch("window-lazy");
  frontend::WindowHost window(virtual_time_window());
  pc98::Machine machine(window, *pc98::boot_state(pc98::ColourMode::colour16));
  EXPECT_EQ(run_on(machine, eraser::wipeplay_main, {"wipeplay"}), 0);  // the usage text
  EXPECT_FALSE(window.is_open());
  run_on(machine, eraser::wipeplay_main, {"wipeplay", "missing", "1"});  // the not-found message
  EXPECT_FALSE(window.is_open());
  write_file("pat.wpt", std::string(256, '\0'));
  EXPECT_EQ(run_on(machine, eraser::wipeplay_main, {"wipeplay", "pat", "0"}), 0);
  EXPECT_TRUE(window.is_open());
}

// Square (column, row) of the editing grid, in screen pixels (window pixels at scale 1).
int square_x(int index) { return 24 + 16 * (index % 16); }
int square_y(int index) { return 56 + 16 * (index / 16); }

TEST_F(WindowHost, PushedClicksAndKeysMakeAPatternSavedUnderTheTypedName) {
  ScratchDirectory scratch("window-session");
  // Every square but the first, last to first; a right click takes square 200's number back, and
  // square 200 gets it again once the pointer has been on another square (201, numbered already).
  for (int i = 255; i >= 1; --i) {
    push_click(square_x(i), square_y(i));
    if (i == 200) {
      push_click(300, 300, SDL_BUTTON_RIGHT);
      push_click(square_x(201), square_y(201));
      push_click(square_x(200), square_y(200));
    }
  }
  push_text("pax");
  push_key(SDLK_BACKSPACE);
  push_text("t絵");
  push_key(SDLK_BACKSPACE);
  push_key(SDLK_RETURN);

  frontend::WindowHost window(virtual_time_window());
  pc98::Machine machine(window, *pc98::boot_state(pc98::ColourMode::colour16));
  EXPECT_EQ(run_on(machine, wipemake_main, {"wipemake"}), 0);
  std::string expected(256, '\0');
  expected[0] = static_cast<char>(255);
  for (int i = 1; i < 256; ++i) expected[i] = static_cast<char>(255 - i);
  EXPECT_EQ(read_file("pat.wpt"), expected);
}

TEST_F(WindowHost, ATypedTwoByteNameAndCtrlZEndTheLineAndSaveUnderTheUsersName) {
  ScratchDirectory scratch("window-kanji");
  for (int i = 255; i >= 1; --i) push_click(square_x(i), square_y(i));
  push_text("é絵");  // é has no Shift JIS form: refused with the bell
  push_key(SDLK_z, KMOD_LCTRL);
  frontend::WindowHost window(virtual_time_window());
  pc98::Machine machine(window, *pc98::boot_state(pc98::ColourMode::colour16));
  EXPECT_EQ(run_on(machine, wipemake_main, {"wipemake"}), 0);
  EXPECT_TRUE(std::filesystem::exists("絵.wpt"));  // the program saved 8A 47 .wpt
}

TEST_F(WindowHost, ClosingTheWindowSwitchesTheMachineOffWith130AndTheStateAsItStood) {
  ScratchDirectory scratch("window-close");
  ::setenv("DISPLAY", ":velca-offscreen", 1);
  for (int i = 255; i >= 200; --i) push_click(square_x(i), square_y(i));
  push_quit();
  frontend::RunOptions options;
  options.state_path = scratch.path() / "s.state";
  options.window = true;
  options.real_time = false;
  options.program = "wipemake";
  options.arguments = {"never"};
  EXPECT_EQ(testing_support::failure_kind([&] { frontend::run_program(options); }),
            frontend::FailureKind::window_closed);
  ::unsetenv("DISPLAY");
  EXPECT_FALSE(std::filesystem::exists("never.wpt"));
  const std::unique_ptr<pc98::MachineState> state = frontend::load_state(options.state_path);
  ASSERT_TRUE(state);
  // Stopped in the middle of the editing: the pointer is up, the graphics shown.
  EXPECT_TRUE(state->mouse.pointer_shown);
  EXPECT_GT(state->clock.now_ns, 0u);
}

}  // namespace
