// The window's own keys on SDL's offscreen driver: screenshots and
// recordings to numbered files, pause, a scale that does not fit, and
// velca show following its state file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/media/gif_reading.hpp"
#include "kit/command.hpp"
#include "media/picture_gate.hpp"
#include "offscreen.hpp"
#include "pc98/boot.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"
#include "screen/graphics.hpp"
#include "window/window_host.hpp"

namespace {

using namespace window_testing;
using testing_support::ScratchDirectory;

class WindowKeys : public OffscreenTest {};

// What a call wrote on standard error.
template <typename Work>
std::string standard_error_of(Work work) {
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  std::FILE* capture = std::tmpfile();
  ::dup2(::fileno(capture), STDERR_FILENO);
  work();
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::rewind(capture);
  std::string text;
  for (int c; (c = std::fgetc(capture)) != EOF;) text.push_back(static_cast<char>(c));
  std::fclose(capture);
  return text;
}

frontend::WindowHostOptions keyed_window() {
  frontend::WindowHostOptions options;
  options.real_time = false;
  options.look = {1, false};
  options.capture_stem = "prog";
  return options;
}

// Shows the graphics screen and waits the given number of retraces, the
// keys pushed beforehand acting at the first of them.
void show_and_wait(int retraces) {
  graphics_init();
  graphics_show();
  for (int i = 0; i < retraces; ++i) wait_vsync();
}

TEST_F(WindowKeys, ScreenshotAndRecordKeysWriteTheNextNumberedFiles) {
  ScratchDirectory scratch("window-keys");
  std::filesystem::create_directory("prog-001.png");  // taken: the screenshot goes to the next number
  push_key(SDLK_F12);
  push_key(SDLK_F9);
  frontend::WindowHost window(keyed_window());
  pc98::Machine machine(window, *pc98::boot_state(pc98::ColourMode::colour16));
  // What was written is said as information, not in the failures' form.
  const std::string said = standard_error_of([&] {
    {
      pc98::MachineBinding binding(machine);
      show_and_wait(1);   // the window opens and takes both keys
      push_key(SDLK_F9);  // stop recording after some frames
      show_and_wait(30);
    }
    window.run_ended(machine.state());
  });
  EXPECT_EQ(said,
            "screenshot written: ./prog-002.png\nrecording into ./prog-001.gif (F9 stops)\n"
            "recording written: ./prog-001.gif\n");
  ASSERT_TRUE(std::filesystem::is_regular_file("prog-002.png"));
  const frontend::RgbImage shot = frontend::decode_picture("prog-002.png");
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 400);
  ASSERT_TRUE(std::filesystem::is_regular_file("prog-001.gif"));
  const GifPlayback gif = read_gif("prog-001.gif");
  EXPECT_EQ(gif.plays, 1);
  EXPECT_GE(gif.pictures.size(), 1u);
}

TEST_F(WindowKeys, PauseHoldsTheMachineUntilItsKeyComesAgain) {
  ScratchDirectory scratch("window-pause");
  push_key(SDLK_PAUSE);
  frontend::WindowHost window(keyed_window());
  pc98::Machine machine(window, *pc98::boot_state(pc98::ColourMode::colour16));
  // The second press comes from another thread, which first notes how far
  // the machine has got: in virtual time the three retraces take no time at
  // all, so without the pause the program would long be over by then.
  struct Watch {
    pc98::Machine* machine;
    std::atomic<uint64_t> retraces_when_resumed{0};
  } watch{&machine};
  const SDL_TimerID timer = SDL_AddTimer(
      300, [](Uint32, void* data) -> Uint32 {
        auto* seen = static_cast<Watch*>(data);
        seen->retraces_when_resumed = seen->machine->retraces();
        push_key(SDLK_p, KMOD_LCTRL);
        return 0;
      },
      &watch);
  ASSERT_NE(timer, 0) << SDL_GetError();
  const uint64_t first = machine.retraces();
  {
    pc98::MachineBinding binding(machine);
    show_and_wait(3);
  }
  EXPECT_GE(watch.retraces_when_resumed.load(), first + 1);  // the key is taken at a retrace,
  EXPECT_LT(watch.retraces_when_resumed.load(), first + 3);  // and the machine stood still there
  EXPECT_GE(machine.retraces(), first + 3);                  // until the key came again
}

TEST_F(WindowKeys, FollowShowsEachNewStateUntilTheWindowIsClosed) {
  frontend::WindowHost window(keyed_window());
  ASSERT_TRUE(window.open());
  auto first = pc98::boot_state(pc98::ColourMode::colour16);
  auto second = pc98::boot_state(pc98::ColourMode::colour16);
  second->graphics.display_on = false;  // a black screen
  int asked = 0;
  std::vector<pc98::Rgb> shown_first, shown_second;
  window.follow([&]() -> const pc98::MachineState* {
    int width = 0, height = 0;
    switch (asked++) {
      case 0: return first.get();
      case 1: shown_first = window_pixels(window.window_id(), width, height); return nullptr;
      case 2: return second.get();
      case 3: shown_second = window_pixels(window.window_id(), width, height); return nullptr;
      default: push_quit(); return nullptr;
    }
  });
  ASSERT_FALSE(shown_first.empty());
  EXPECT_NE(shown_first, shown_second);
  EXPECT_EQ(shown_second, std::vector<pc98::Rgb>(shown_second.size()));
}

}  // namespace


TEST_F(WindowKeys, AScaleThatDoesNotFitTheDesktopIsSaidOnceAndTheLargestThatFitsIsTaken) {
  frontend::WindowHostOptions options = keyed_window();
  options.look.scale = 16;  // 10240 x 6400: larger than any desktop
  frontend::WindowHost window(options);
  const std::string said = standard_error_of([&] {
    ASSERT_TRUE(window.open());
    window.open();  // open already: nothing more is said
  });
  EXPECT_NE(said.find("velca: --scale 16 does not fit the desktop ("), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  int width = 0, height = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(window.window_id()), &width, &height);
  EXPECT_LT(width, 640 * 16);
  EXPECT_EQ(width % 640, 0);
}
