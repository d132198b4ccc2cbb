/* Screen effects over the graphics operations: palette fades of 16 steps,
   4 retraces each, and the overlay of graphics page 1 onto page 0. */
#pragma once

#include "screen/graphics.hpp"

/* Fades the palette from black up to target. */
void fade_in(const struct Palette *target);

/* Fades the palette from source down to black. */
void fade_out(const struct Palette *source);

/* Fades the palette from first to second. */
void fade_to(const struct Palette *first, const struct Palette *second);

/* Draws page 1 over page 0, colour 0 of page 1 transparent; leaves the draw page at 0. */
void overlay_page(void);
