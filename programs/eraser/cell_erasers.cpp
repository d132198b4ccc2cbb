#include "eraser/cell_erasers.hpp"

#include "pc98/platform.hpp"

/* Each mask clears the bit of one pixel in a tile's line, read as a word with
   the left byte low: pixels 0-7 in the low byte, 8-15 in the high byte. */
const unsigned short column_mask[16] = {
    0xFF7F, 0xFFBF, 0xFFDF, 0xFFEF, 0xFFF7, 0xFFFB, 0xFFFD, 0xFFFE,
    0x7FFF, 0xBFFF, 0xDFFF, 0xEFFF, 0xF7FF, 0xFBFF, 0xFDFF, 0xFEFF,
};

static const unsigned short plane_segment[4] = {0xA800, 0xB000, 0xB800, 0xE000};

enum { TILE_COLUMNS = 40, TILE_ROWS = 25 };
enum { PLANE_LINE_BYTES = 80, PLANE_TILE_ROW_SKIP = 16 * PLANE_LINE_BYTES - TILE_COLUMNS * 2 };

void erase_cell_planar(unsigned short row, unsigned short mask) {
  unsigned short offset = (unsigned short)(row * PLANE_LINE_BYTES);
  int tile_row, tile, plane;

  for (tile_row = 0; tile_row < TILE_ROWS; tile_row++) {
    for (tile = 0; tile < TILE_COLUMNS; tile++) {
      for (plane = 0; plane < 4; plane++) {
        unsigned short word = peek_word(plane_segment[plane], offset);
        poke_word(plane_segment[plane], offset, (unsigned short)(word & mask));
      }
      offset += 2;
    }
    offset += PLANE_TILE_ROW_SKIP;
  }
}

enum {
  PACKED_WINDOW_SEGMENT = 0xA800,
  PEGC_SEGMENT = 0xE000,
  PEGC_BANK_REGISTER = 0x0004,
  PEGC_ACCESS_REGISTER = 0x0100,
  PEGC_ACCESS_PACKED = 0x00,
  PACKED_LINE_BYTES = 640,
  PACKED_BANK_BYTES = 32768,
  PACKED_TILE_STEP = 16,
  PACKED_TILE_ROW_STEP = 16 * PACKED_LINE_BYTES,
};

void erase_cell_packed(unsigned short column, unsigned short row) {
  /* o stays below 32768 + 10240, so it fits an unsigned 16-bit value. */
  unsigned short o = (unsigned short)(row * PACKED_LINE_BYTES + column);
  unsigned short b = 0;
  unsigned short line_o, line_b;
  int tile_row, tile;

  poke_word(PEGC_SEGMENT, PEGC_BANK_REGISTER, b);
  poke_byte(PEGC_SEGMENT, PEGC_ACCESS_REGISTER, PEGC_ACCESS_PACKED);
  for (tile_row = 0; tile_row < TILE_ROWS; tile_row++) {
    if (o >= PACKED_BANK_BYTES) {
      b++;
      poke_word(PEGC_SEGMENT, PEGC_BANK_REGISTER, b);
      o -= PACKED_BANK_BYTES;
    }
    line_o = o;
    line_b = b;
    for (tile = 0; tile < TILE_COLUMNS; tile++) {
      poke_byte(PACKED_WINDOW_SEGMENT, o, 0);
      o += PACKED_TILE_STEP;
      if (o >= PACKED_BANK_BYTES) {
        b++;
        poke_word(PEGC_SEGMENT, PEGC_BANK_REGISTER, b);
        o -= PACKED_BANK_BYTES;
      }
    }
    o = line_o;
    b = line_b;
    o += PACKED_TILE_ROW_STEP;
  }
}
