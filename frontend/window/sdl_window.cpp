#include "window/sdl_window.hpp"

#include <cstdlib>
#include <string>

#include "files/failure.hpp"
#include "media/monitor_shape.hpp"
#include "pc98/monitor.hpp"
#include "text/text_font_loader.hpp"

namespace frontend {
namespace {

constexpr uint64_t kFlashMs = 120;

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

std::string environment(const char* variable) {
  const char* value = std::getenv(variable);
  return value ? value : "";
}

// SDL falls back to drawing into memory when no display answers; such a
// "window" shows nothing and takes no input, so it counts only when the
// environment asks for it by name (as the tests do).
bool invisible_driver_not_asked_for() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  return (name == "offscreen" || name == "dummy") && environment("SDL_VIDEODRIVER") != name;
}

std::string no_display_error() {
  const std::string x11 = environment("DISPLAY"), wayland = environment("WAYLAND_DISPLAY");
  std::string named;
  if (!x11.empty()) named += "DISPLAY=" + x11;
  if (!wayland.empty()) named += std::string(named.empty() ? "" : ", ") + "WAYLAND_DISPLAY=" + wayland;
  return "no display answers (" + (named.empty() ? std::string("none named") : named) + ")";
}

}  // namespace

SdlWindow::SdlWindow(const std::string& title, const PictureLook& look)
    : title_(title), aspect_4_3_(look.aspect_4_3), pixels_(pc98::kScreenPixels) {
  // A window among others: the desktop's compositor stays on.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Enlarging one small picture by whole steps costs little on the CPU and
  // goes straight into the window's shared-memory framebuffer; without a
  // graphics card, OpenGL costs five times as much per frame. The
  // environment (SDL_RENDER_DRIVER) still decides where it says otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a Wayland display, Wayland is not tried (its library complains on the terminal).
  if (environment("WAYLAND_DISPLAY").empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!started || invisible_driver_not_asked_for()) {
    // A driver the environment names may fail for reasons of its own; SDL says which.
    const std::string error = started || environment("SDL_VIDEODRIVER").empty() ? no_display_error()
                                                                               : sdl_error("cannot start SDL video");
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    throw Failure(FailureKind::machine, error);
  }
  SDL_Rect desktop{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) desktop = {0, 0, pc98::kScreenWidth, pc98::kScreenHeight};
  const Size size = initial_window_size(look, {desktop.w, desktop.h});
  const int scale = size.width / picture_size(look.aspect_4_3).width;
  if (look.scale > scale)
    report_notice("--scale " + std::to_string(look.scale) + " does not fit the desktop (" + std::to_string(desktop.w) +
                  " x " + std::to_string(desktop.h) + "); the window opens at scale " + std::to_string(scale));
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                             SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, pc98::kScreenWidth,
                                 picture_size(aspect_4_3_).height);
  if (!texture_) {
    const std::string error = sdl_error("cannot open the window");
    release();
    throw Failure(FailureKind::machine, error);
  }
  SDL_ShowCursor(SDL_DISABLE);
}

SdlWindow::~SdlWindow() { release(); }

void SdlWindow::release() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last part of SDL in use: SDL's own connections (D-Bus) go as well.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlWindow::show(const pc98::MachineState& state) {
  // Programs rewrite the same text over and over while they wait; drawing
  // that again would cost more than the whole machine.
  if (shown_state_ && pc98::same_picture(state, *shown_state_)) return;
  if (!shown_state_) shown_state_ = std::make_unique<pc98::MachineState>();
  *shown_state_ = state;
  pc98::render_screen(state, text_font(), pc98::ScreenPixels(pixels_.data(), pc98::kScreenPixels));
  // The 4:3 look as the files of that shape have it: the 400 lines resampled
  // to 480 (the columns as they are), which present() enlarges by whole steps.
  if (aspect_4_3_) shaped_ = monitor_shape(pixels_);
  const std::vector<pc98::Rgb>& picture = aspect_4_3_ ? shaped_ : pixels_;
  // Handed over in the renderers' own 32-bit form, so that no conversion runs on the way.
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) return;
  for (int y = 0; y < picture_size(aspect_4_3_).height; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + y * pitch);
    const pc98::Rgb* source = &picture[size_t(y) * pc98::kScreenWidth];
    for (int x = 0; x < pc98::kScreenWidth; ++x)
      line[x] = uint32_t{source[x].red} << 16 | uint32_t{source[x].green} << 8 | source[x].blue;
  }
  SDL_UnlockTexture(texture_);
  present();
}

void SdlWindow::present() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Rect place = picture_in({width, height}, aspect_4_3_);
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  // Enlarged by a whole number, each pixel becomes an exact block, sharp;
  // only a window smaller than the picture shrinks it smoothly.
  const bool whole = place.width % pc98::kScreenWidth == 0 && place.height % picture_size(aspect_4_3_).height == 0;
  SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  if (flash_until_ms_ != 0) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 112);
    SDL_RenderFillRect(renderer_, &target);
  }
  SDL_RenderPresent(renderer_);
}

void SdlWindow::flash() {
  flash_until_ms_ = SDL_GetTicks64() + kFlashMs;
  SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
  present();
}

void SdlWindow::tick() {
  if (flash_until_ms_ == 0 || SDL_GetTicks64() < flash_until_ms_) return;
  flash_until_ms_ = 0;
  present();
}

void SdlWindow::toggle_full_screen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  present();
}

void SdlWindow::set_paused(bool paused) {
  SDL_SetWindowTitle(window_, (paused ? title_ + " (paused)" : title_).c_str());
}

Rect SdlWindow::picture() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return picture_in({width, height}, aspect_4_3_);
}

void SdlWindow::set_input_spot(int column, int row) {
  const Rect place = picture();
  const int cell_width = 8 * place.width / pc98::kScreenWidth, cell_height = 16 * place.height / pc98::kScreenHeight;
  SDL_Rect spot{place.x + column * cell_width, place.y + row * cell_height, cell_width, cell_height};
  SDL_SetTextInputRect(&spot);
}

}  // namespace frontend
