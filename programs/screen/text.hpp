/* Text straight into the code plane of text VRAM: two-byte Shift JIS and
   single-byte characters, strings and framed boxes. No cursor, no scrolling,
   no wrapping; attributes are never written. */
#pragma once

/* Turns a Shift JIS pair into its JIS code in place, by arithmetic alone. */
void sjis_to_jis(unsigned char &lead, unsigned char &trail);

/* Stores the JIS character (j1, j2) in the cells (column, row) and
   (column + 1, row): left low, left high, right low, right high. */
void put_kanji_cell(unsigned char j1, unsigned char j2, unsigned char column, unsigned char row);

/* Stores the single-byte character ch in the cell (column, row). */
void put_ank_cell(unsigned char ch, unsigned char column, unsigned char row);

/* Writes a NUL-terminated Shift JIS string from (column, row) rightwards;
   a tab is written as a space. */
void put_text(const char *text, unsigned char column, unsigned char row);

/* Draws a box with its left edge at text column 2 * x and its top at row,
   holding width full-width characters by height rows inside (both signed
   8-bit counts); the inside is cleared with full-width spaces. */
void draw_frame(unsigned char x, unsigned char row, unsigned char width, unsigned char height);
