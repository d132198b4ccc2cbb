/* The graphics display: set-up through the CRT BIOS, display on and off,
   the displayed and the drawn page, the 16-entry analogue palette and the
   wait for the vertical retrace. */
#pragma once

enum { PALETTE_ENTRIES = 16, PALETTE_BYTES = 48 };

/* level[3k], level[3k + 1], level[3k + 2]: red, green and blue (0-15) of colour k. */
struct Palette {
  unsigned char level[PALETTE_BYTES];
};

/* Shows graphics page 0 or 1. */
void set_display_page(unsigned char page);

/* Makes page 0 or 1 the one that the graphics plane memory reaches. */
void set_draw_page(unsigned char page);

/* Sets up the graphics screen: all 400 lines, 16 colours from the analogue palette. */
void graphics_init(void);

/* Starts and stops the graphics display. */
void graphics_show(void);
void graphics_hide(void);

/* Sets one palette entry; the levels go to the hardware unchanged. */
void set_palette_entry(unsigned char index, unsigned char red, unsigned char green, unsigned char blue);

/* Sets all 16 palette entries, entry 0 first. */
void load_palette(const struct Palette *palette);

/* Returns at the start of a vertical retrace: a call made during one lets it
   end and returns at the beginning of the next. */
void wait_vsync(void);
