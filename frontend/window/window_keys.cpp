#include "window/window_keys.hpp"

#include "window/window.hpp"

namespace frontend {

const char* window_keys_help() {
  return "Keys in the window:\n"
         "  F12 or PrintScreen  screenshot: the next free PROGRAM-NNN.png in the current folder\n"
         "                      (the pictures folder when that cannot be written)\n"
         "  F9                  start or stop recording: PROGRAM-NNN.gif, in emulated time\n"
         "  Alt+Enter or F11    full screen, and back\n"
         "  Pause or Ctrl+P     hold the machine still, and go on\n"
         "  Enter, Backspace    the typed line; Ctrl+Z ends it with end of input\n"
         "Closing the window switches the machine off (exit status 130).\n";
}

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
