/* The demo: the picture on page 0 brought in from black to the palette kept
   in DEMO.PAL, the caption on page 1 laid over it, a second's pause, then
   wipeplay along the pattern named on the command line. */
#pragma once

/* The palette file the demo fades in to: 48 bytes, red, green and blue
   (0-15) of colours 0 to 15. */
#define DEMO_PALETTE_FILE "DEMO.PAL"

/* demo PATTERN: returns wipeplay's status, or 1 without a pattern name or
   without a readable palette file (the screen is then left as it was). */
int demo_main(int argc, char *argv[]);
