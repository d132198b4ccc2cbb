#include "window/window_keys.hpp"

namespace frontend {

WindowKey window_key(const SDL_Keysym& key) {
  const bool alt = key.mod & KMOD_ALT, ctrl = key.mod & KMOD_CTRL;
  switch (key.sym) {
    case SDLK_F12:
    case SDLK_PRINTSCREEN: return WindowKey::screenshot;
    case SDLK_F9: return WindowKey::record;
    case SDLK_F11: return WindowKey::full_screen;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return alt ? WindowKey::full_screen : WindowKey::none;
    case SDLK_PAUSE: return WindowKey::pause;
    case SDLK_p: return ctrl ? WindowKey::pause : WindowKey::none;
    default: return WindowKey::none;
  }
}

}  // namespace frontend
