/* What the editor writes to DOS standard output: text, and the cursor
   position sequence, formatted in fixed buffers. */
#pragma once

/* Writes a NUL-terminated string to the standard output. */
void console_print(const char *text);

/* Writes "\033[line;columnH": the cursor to line and column, both from 1. */
void console_move_cursor(int line, int column);
