/* The end of a finished edit: a name asked for when none was given, and the
   pattern saved under it. */
#pragma once

#include "pattern/pattern.hpp"

/* Saves the grid under the name in the buffer (80 bytes), asking for a name
   at the keyboard first when the buffer is empty. */
void save_pattern(const struct OrderGrid *grid, char *name_buffer);

/* Reads one word from the standard input into the buffer: blanks, tabs and
   line ends before it are skipped across lines, the word runs to the next
   such byte or the end of the input, and no more than size - 1 bytes of it
   are kept. The rest of the line is left unread. */
void read_word(char *buffer, int size);
