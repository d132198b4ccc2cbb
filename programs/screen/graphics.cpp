#include "screen/graphics.hpp"

#include "pc98/platform.hpp"

enum {
  CRT_BIOS_INTERRUPT = 0x18,
  CRT_GRAPHICS_START = 0x40,
  CRT_GRAPHICS_STOP = 0x41,
  CRT_GRAPHICS_AREA = 0x42,
  CRT_GRAPHICS_SETUP = 0x4A,
  CRT_AREA_ALL_LINES_COLOUR = 0xC0,
  CRT_SETUP_VALUE = 0x06,
};

enum {
  GDC_STATUS_PORT = 0xA0,
  GDC_VSYNC_BIT = 0x20,
  DISPLAY_PAGE_PORT = 0xA4,
  DRAW_PAGE_PORT = 0xA6,
  PALETTE_INDEX_PORT = 0xA8,
  PALETTE_GREEN_PORT = 0xAA,
  PALETTE_RED_PORT = 0xAC,
  PALETTE_BLUE_PORT = 0xAE,
  MODE_PORT = 0x6A,
  MODE_ANALOGUE_16 = 0x01,
};

/* Calls the CRT BIOS with AH = function and CH = ch; every other register is 0. */
static void crt_bios(unsigned char function, unsigned char ch) {
  CpuRegisters registers;
  registers.ax = (unsigned short)(function << 8);
  registers.bx = 0;
  registers.cx = (unsigned short)(ch << 8);
  registers.dx = 0;
  software_interrupt(CRT_BIOS_INTERRUPT, registers);
}

void set_display_page(unsigned char page) { port_out(DISPLAY_PAGE_PORT, page); }

void set_draw_page(unsigned char page) { port_out(DRAW_PAGE_PORT, page); }

void graphics_init(void) {
  crt_bios(CRT_GRAPHICS_AREA, CRT_AREA_ALL_LINES_COLOUR);
  crt_bios(CRT_GRAPHICS_SETUP, CRT_SETUP_VALUE);
  port_out(MODE_PORT, MODE_ANALOGUE_16);
}

void graphics_show(void) { crt_bios(CRT_GRAPHICS_START, 0); }

void graphics_hide(void) { crt_bios(CRT_GRAPHICS_STOP, 0); }

void set_palette_entry(unsigned char index, unsigned char red, unsigned char green, unsigned char blue) {
  port_out(PALETTE_INDEX_PORT, index);
  port_out(PALETTE_RED_PORT, red);
  port_out(PALETTE_GREEN_PORT, green);
  port_out(PALETTE_BLUE_PORT, blue);
}

void load_palette(const struct Palette *palette) {
  int k;
  for (k = 0; k < PALETTE_ENTRIES; k++)
    set_palette_entry((unsigned char)k, palette->level[3 * k], palette->level[3 * k + 1], palette->level[3 * k + 2]);
}

void wait_vsync(void) {
  while (port_in(GDC_STATUS_PORT) & GDC_VSYNC_BIT) {
  }
  while (!(port_in(GDC_STATUS_PORT) & GDC_VSYNC_BIT)) {
  }
}
