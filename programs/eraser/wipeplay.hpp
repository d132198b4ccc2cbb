/* wipeplay: dissolves the graphics screen in 256 steps along a pattern file.
   Its own console writer and retrace wait live in a namespace of their own,
   apart from the screen library's, since both programs share one binary. */
#pragma once

namespace eraser {

/* Program entry, with the arguments as DOS split them; returns the exit code. */
int wipeplay_main(int argc, char *argv[]);

/* Writes a NUL-terminated string through DOS character output, LF as CR LF. */
void console_write(const char *text);

/* Returns at the start of the next vertical retrace. */
void wait_vsync(void);

/* 1 when the graphics screen is in the 256-colour packed-pixel mode. */
int is_256_colour_mode(void);

/* The wait count that the command line sets: the first byte of the second
   argument minus the digit 0, when there are exactly two arguments. */
int wait_count_from_arguments(int argc, char *argv[]);

}  // namespace eraser
