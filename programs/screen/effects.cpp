#include "screen/effects.hpp"

#include "pc98/platform.hpp"

enum { FADE_STEPS = 16, FADE_RETRACES_PER_STEP = 4 };

enum {
  OVERLAY_BANDS = 20,
  OVERLAY_BAND_BYTES = 1600, /* 20 lines of 80 bytes */
  PLANES = 4,
};

static const unsigned short plane_segment[PLANES] = {0xA800, 0xB000, 0xB800, 0xE000};

/* Moves every component of working one level towards end (never past it),
   FADE_STEPS times, loading the palette after every fourth retrace. */
static void fade(struct Palette *working, const struct Palette *end) {
  int step, i, retrace;
  for (step = 0; step < FADE_STEPS; step++) {
    for (i = 0; i < PALETTE_BYTES; i++) {
      if (working->level[i] < end->level[i]) working->level[i]++;
      else if (working->level[i] > end->level[i]) working->level[i]--;
    }
    for (retrace = 0; retrace < FADE_RETRACES_PER_STEP; retrace++) wait_vsync();
    load_palette(working);
  }
}

void fade_in(const struct Palette *target) {
  struct Palette working = {};
  fade(&working, target);
}

void fade_out(const struct Palette *source) {
  struct Palette working = *source;
  const struct Palette black = {};
  fade(&working, &black);
}

void fade_to(const struct Palette *first, const struct Palette *second) {
  struct Palette working = *first;
  fade(&working, second);
}

void overlay_page(void) {
  unsigned char source[PLANES];
  int i, band, plane;
  for (i = 0; i < OVERLAY_BAND_BYTES; i++) {
    /* One byte of every band in turn, so that all bands fill at once. */
    for (band = 0; band < OVERLAY_BANDS; band++) {
      const unsigned short offset = (unsigned short)(i + OVERLAY_BAND_BYTES * band);
      unsigned char keep;
      set_draw_page(1);
      for (plane = 0; plane < PLANES; plane++) source[plane] = peek_byte(plane_segment[plane], offset);
      /* Set where the page-1 pixel has colour 0: there page 0 shows through. */
      keep = (unsigned char)~(source[0] | source[1] | source[2] | source[3]);
      set_draw_page(0);
      for (plane = 0; plane < PLANES; plane++) {
        const unsigned char under = peek_byte(plane_segment[plane], offset);
        poke_byte(plane_segment[plane], offset, (unsigned char)((under & keep) | source[plane]));
      }
    }
  }
}
