#include "screen/text.hpp"

#include "pc98/platform.hpp"
#include "pc98/shift_jis_code.hpp"

enum {
  TEXT_CODE_SEGMENT = 0xA000,
  TEXT_CODE_PLANE_BYTES = 0x2000,
  TEXT_ROW_BYTES = 160,
  JIS_RIGHT_HALF = 0x80,
  TAB = 0x09,
};

enum {
  FRAME_LINE_BYTES = 82,  /* room for the widest line, 2 * 38 + 4 bytes, and its terminator */
  FRAME_MAX_WIDTH = 38,   /* the widest inside that the line buffer holds: 80 columns in all */
};

/* The box pieces, each one full-width (two-column) character. */
static const char frame_top_left[] = "\x86\xB1";     /* ┌ */
static const char frame_top[] = "\x86\xA3";          /* ─ */
static const char frame_top_right[] = "\x86\xB5";    /* ┐ */
static const char frame_left[] = "\x86\xA5";         /* │ */
static const char frame_inside[] = "\x81\x40";       /* 　 (full-width space) */
static const char frame_right[] = "\x86\xA5";        /* │ */
static const char frame_bottom_left[] = "\x86\xB9";  /* └ */
static const char frame_bottom[] = "\x86\xA3";       /* ─ */
static const char frame_bottom_right[] = "\x86\xBD"; /* ┘ */

/* Stores one cell, low byte first. Offsets past the code plane (a position
   far off the screen) are dropped rather than landing in the attributes. */
static void store_cell(unsigned int offset, unsigned char low, unsigned char high) {
  if (offset >= TEXT_CODE_PLANE_BYTES) return;
  poke_byte(TEXT_CODE_SEGMENT, (unsigned short)offset, low);
  poke_byte(TEXT_CODE_SEGMENT, (unsigned short)(offset + 1), high);
}

static unsigned int cell_offset(unsigned char column, unsigned char row) {
  return (unsigned int)row * TEXT_ROW_BYTES + (unsigned int)column * 2;
}

void sjis_to_jis(unsigned char &lead, unsigned char &trail) {
  unsigned char r = (unsigned char)(lead <= 0x9F ? lead + 0x8F : lead + 0x4F);
  r = (unsigned char)(2 * r + 1);
  if (trail > 0x7F) trail = (unsigned char)(trail - 1);
  if (trail >= 0x9E) {
    trail = (unsigned char)(trail + 0x83);
    r = (unsigned char)(r + 1);
  } else {
    trail = (unsigned char)(trail + 0xE1);
  }
  lead = r;
}

void put_kanji_cell(unsigned char j1, unsigned char j2, unsigned char column, unsigned char row) {
  const unsigned int offset = cell_offset(column, row);
  const unsigned char low = (unsigned char)(j1 - 0x20);
  store_cell(offset, low, j2);
  store_cell(offset + 2, low, (unsigned char)(j2 + JIS_RIGHT_HALF));
}

void put_ank_cell(unsigned char ch, unsigned char column, unsigned char row) {
  store_cell(cell_offset(column, row), ch, 0x00);
}

void put_text(const char *text, unsigned char column, unsigned char row) {
  const unsigned char *p = (const unsigned char *)text;
  while (*p != 0x00) {
    if (pc98::is_shift_jis_lead(*p)) {
      unsigned char lead = p[0], trail = p[1];
      if (trail == 0x00) return; /* a lead byte with nothing after it */
      sjis_to_jis(lead, trail);
      put_kanji_cell(lead, trail, column, row);
      column = (unsigned char)(column + 2);
      p += 2;
    } else {
      put_ank_cell(*p == TAB ? ' ' : *p, column, row);
      column = (unsigned char)(column + 1);
      p += 1;
    }
  }
}

/* Composes first, width copies of middle, then last into line. */
static void compose_frame_line(char *line, const char *first, const char *middle, const char *last, signed char width) {
  int length = 0, i;
  if (width > FRAME_MAX_WIDTH) width = FRAME_MAX_WIDTH;
  line[length++] = first[0];
  line[length++] = first[1];
  for (i = 0; i < width; i++) {
    line[length++] = middle[0];
    line[length++] = middle[1];
  }
  line[length++] = last[0];
  line[length++] = last[1];
  line[length] = '\0';
}

void draw_frame(unsigned char x, unsigned char row, unsigned char width, unsigned char height) {
  char line[FRAME_LINE_BYTES];
  const unsigned char column = (unsigned char)(2 * x);
  int i;

  compose_frame_line(line, frame_top_left, frame_top, frame_top_right, (signed char)width);
  put_text(line, column, row);
  for (i = 0; i < (signed char)height; i++) {
    row = (unsigned char)(row + 1);
    compose_frame_line(line, frame_left, frame_inside, frame_right, (signed char)width);
    put_text(line, column, row);
  }
  row = (unsigned char)(row + 1);
  compose_frame_line(line, frame_bottom_left, frame_bottom, frame_bottom_right, (signed char)width);
  put_text(line, column, row);
}
