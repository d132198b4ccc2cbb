/* The editing screen: the 16 x 16 grid numbered with the mouse, the right
   button taking back, the cancel question, and the save at the end. */
#pragma once

#include "pattern/pattern.hpp"

/* Runs the editing screen and loop, then the cancel ending or the save. */
void edit_pattern(char *name_buffer);

/* Writes all 256 squares: filled while unnumbered, blank once numbered. */
void draw_grid(const struct OrderGrid *grid);
