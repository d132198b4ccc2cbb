// The PC-98's beep through SDL audio: a short 2 kHz tone. The audio device
// is opened for each beep and closed once it has played, so that no audio
// thread runs while the machine waits.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace frontend {

class WindowBell {
 public:
  WindowBell() = default;
  ~WindowBell();
  WindowBell(const WindowBell&) = delete;
  WindowBell& operator=(const WindowBell&) = delete;

  // Starts the tone; false when there is no audio device to play it on.
  bool ring();
  // Closes the device once the tone has played out.
  void tick();

 private:
  bool audio_started_ = false, audio_failed_ = false;
  SDL_AudioDeviceID device_ = 0;
  uint64_t done_at_ms_ = 0;
};

}  // namespace frontend
