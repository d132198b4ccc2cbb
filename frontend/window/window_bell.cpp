#include "window/window_bell.hpp"

#include <vector>

namespace frontend {
namespace {

constexpr int kRate = 48000;
constexpr int kToneHz = 2000;
constexpr int kToneMs = 100;
constexpr int16_t kLevel = 6000;

std::vector<int16_t> tone() {
  std::vector<int16_t> samples(kRate * kToneMs / 1000);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = (i * 2 * kToneHz / kRate) % 2 == 0 ? kLevel : static_cast<int16_t>(-kLevel);
  return samples;
}

}  // namespace

WindowBell::~WindowBell() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (audio_started_ && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool WindowBell::ring() {
  if (audio_failed_) return false;
  if (!audio_started_) {
    audio_started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    audio_failed_ = !audio_started_;
    if (audio_failed_) return false;
  }
  if (!device_) {
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    audio_failed_ = device_ == 0;
    if (audio_failed_) return false;
  }
  static const std::vector<int16_t> samples = tone();
  SDL_ClearQueuedAudio(device_);
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
  SDL_PauseAudioDevice(device_, 0);
  done_at_ms_ = SDL_GetTicks64() + kToneMs + 100;  // the device's own buffer plays out after the queue
  return true;
}

void WindowBell::tick() {
  if (!device_ || SDL_GetTicks64() < done_at_ms_ || SDL_GetQueuedAudioSize(device_) != 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace frontend
