// The window the machine's monitor shows in (SDL2): the rendered 640 x 400
// picture (640 x 480 in the 4:3 look, as its files have it) in one texture,
// drawn at its place in the window whatever the window's size, each pixel a
// whole block of the window's, with the host's own cursor hidden over it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc98/machine_state.hpp"
#include "interactive/picture_layout.hpp"

namespace frontend {

class SdlWindow {
 public:
  // Starts SDL's video and opens the window; throws Failure when either fails.
  SdlWindow(const std::string& title, const PictureLook& look);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void show(const pc98::MachineState& state);  // renders the state and presents it, unless it shows nothing new
  void present();                              // presents the last picture again
  void flash();                                // a short visible flash, the bell without audio
  void tick();                                 // ends a flash once its time is up
  void toggle_full_screen();                   // the whole desktop, and back
  void set_paused(bool paused);                // the title says so while the machine stands still

  Rect picture() const;  // where the picture stands, in window coordinates
  uint32_t id() const { return SDL_GetWindowID(window_); }
  // Places an input method's candidates beside a text cell.
  void set_input_spot(int column, int row);

 private:
  void release();

  std::string title_;
  bool aspect_4_3_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<pc98::Rgb> pixels_;  // the screen as rendered
  std::vector<pc98::Rgb> shaped_;  // in the 4:3 look: its 480 lines
  std::unique_ptr<pc98::MachineState> shown_state_;  // what the picture was rendered from
  uint64_t flash_until_ms_ = 0;
};

}  // namespace frontend
