// The keys that work the window itself rather than the machine's keyboard
// line; their help text is window_keys_help (window/window.hpp), which
// window_keys_help.cpp keeps beside the executables' other texts.
#pragma once
#include <SDL.h>

namespace frontend {

enum class WindowKey { none, screenshot, record, full_screen, pause };

WindowKey window_key(const SDL_Keysym& key);

}  // namespace frontend
