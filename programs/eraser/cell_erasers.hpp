/* Clearing one pixel position of the 16 x 16 tile in all 1000 tiles of the
   graphics screen, in the 16-colour planar and the 256-colour packed mode. */
#pragma once

extern const unsigned short column_mask[16];

/* ANDs mask into the word of every tile on lines row, row + 16, ... in all four planes. */
void erase_cell_planar(unsigned short row, unsigned short mask);

/* Writes colour 0 into pixel (16m + column, 16t + row) of every tile. */
void erase_cell_packed(unsigned short column, unsigned short row);
