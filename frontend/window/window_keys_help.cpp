// The help text of the keys that window_keys.cpp maps: it stays outside the
// window module, so that --help loads no SDL.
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

}  // namespace frontend
