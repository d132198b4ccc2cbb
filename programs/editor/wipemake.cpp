#include "editor/wipemake.hpp"

#include <stdio.h>

#include "editor/console_output.hpp"
#include "editor/edit_pattern.hpp"
#include "pattern/pattern.hpp"
#include "screen/graphics.hpp"
#include "screen/mouse.hpp"

/* "\nマウスドライバーがインストールされてないよ、お兄ちゃん\n" */
static const char no_driver[] =
    "\n\x83\x7D\x83\x45\x83\x58\x83\x68\x83\x89\x83\x43\x83\x6F\x81\x5B\x82\xAA\x83\x43\x83\x93\x83\x58\x83\x67\x81"
    "\x5B\x83\x8B\x82\xB3\x82\xEA\x82\xC4\x82\xC8\x82\xA2\x82\xE6\x81\x41\x82\xA8\x8C\x5A\x82\xBF\x82\xE1\x82\xF1\n";

enum { EDITOR_COLOUR = 7, EDITOR_LEVEL = 13, BELL = 0x07, NO_DRIVER_EXIT = 255 };

int wipemake_main(int argc, char *argv[]) {
  char name_buffer[NAME_BUFFER_SIZE];
  struct Palette palette;
  char bell[2];
  int i;

  graphics_init();
  console_print("\033[2J");
  console_print("\033[>5h");
  console_print("\033[>1h");
  graphics_hide();
  if (argc == 1) name_buffer[0] = '\0';
  else copy_pattern_name(name_buffer, argv[1]);
  for (i = 0; i < PALETTE_BYTES; i++) palette.level[i] = 0;
  palette.level[3 * EDITOR_COLOUR] = EDITOR_LEVEL;
  palette.level[3 * EDITOR_COLOUR + 1] = EDITOR_LEVEL;
  palette.level[3 * EDITOR_COLOUR + 2] = EDITOR_LEVEL;
  load_palette(&palette);

  mouse_call(MOUSE_RESET, 0, 0, 0);
  if (mouse_ax == 0) {
    console_print(no_driver);
    console_print("\033[>5l");
    console_print("\033[>1l");
    graphics_hide();
    snprintf(bell, sizeof bell, "%c", BELL);
    console_print(bell);
    return NO_DRIVER_EXIT;
  }

  edit_pattern(name_buffer);
  mouse_call(MOUSE_HIDE_POINTER, 0, 0, 0);
  console_print("\033[2J");
  console_print("\033[>5l");
  console_print("\033[>1l");
  graphics_hide();
  return 0;
}
