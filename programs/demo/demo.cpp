/* The demo program. */
#include "demo/demo.hpp"

#include "eraser/wipeplay.hpp"
#include "pc98/platform.hpp"
#include "screen/effects.hpp"
#include "screen/graphics.hpp"

enum { HOLD_RETRACES = 56 }; /* about one second with the caption on */

static int read_palette(struct Palette *palette) {
  int handle, got;

  handle = dos_file_open(DEMO_PALETTE_FILE);
  if (handle < 0) return 0;
  got = dos_file_read(handle, palette->level, PALETTE_BYTES);
  dos_file_close(handle);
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
  wipeplay_argv[3] = 0;
  return eraser::wipeplay_main(3, wipeplay_argv);
}
