/* wipemake: the pattern editor. */
#pragma once

/* Program entry, with the arguments as DOS split them; returns the exit code
   (255 when no mouse driver is resident). */
int wipemake_main(int argc, char *argv[]);
