/* The demo program. */
#include "demo/demo.hpp"

#include <stdio.h>

#include "eraser/wipeplay.hpp"
#include "screen/effects.hpp"
#include "screen/graphics.hpp"

enum { HOLD_RETRACES = 56 }; /* about one second with the caption on */

static int read_palette(struct Palette *palette) {
  FILE *file;
  size_t got;

  file = fopen(DEMO_PALETTE_FILE, "rb");
  if (file == NULL) return 0;
  got = fread(palette->level, 1, PALETTE_BYTES, file);
  fclose(file);
  return got == PALETTE_BYTES;
}

int demo_main(int argc, char *argv[]) {
  static char wipeplay_name[] = "wipeplay", wait_one[] = "1";
  struct Palette palette;
  char *wipeplay_argv[4];
  int i;

  if (argc < 2 || !read_palette(&palette)) return 1;
  fade_in(&palette);
  overlay_page();
  for (i = 0; i < HOLD_RETRACES; i++) wait_vsync();
  wipeplay_argv[0] = wipeplay_name;
  wipeplay_argv[1] = argv[1];
  wipeplay_argv[2] = wait_one;
  wipeplay_argv[3] = NULL;
  return eraser::wipeplay_main(3, wipeplay_argv);
}
