// SDL's offscreen video and dummy audio stand in for a display, so that the
// window runs anywhere; the test keeps SDL's events up to push its own.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc98/machine_state.hpp"

namespace window_testing {

class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Reading back what was presented is well defined with the software renderer only.
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { SDL_Quit(); }
};

inline void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

inline void push_move(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x, event.motion.y = y;
  push(event);
}

inline void push_button(bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x, event.button.y = y;
  push(event);
}

inline void push_click(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
  push_move(x, y);
  push_button(true, x, y, button);
  push_button(false, x, y, button);
}

inline void push_text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  push(event);
}

inline void push_key(SDL_Keycode key, uint16_t modifiers = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  push(event);
}

inline void push_quit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  push(event);
}

// What the window shows now, read back from its renderer.
inline std::vector<pc98::Rgb> window_pixels(uint32_t window_id, int& width, int& height) {
  SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(window_id));
  if (!renderer || SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return {};
  std::vector<pc98::Rgb> pixels(static_cast<size_t>(width) * height);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, pixels.data(), width * 3) != 0) return {};
  return pixels;
}

}  // namespace window_testing
