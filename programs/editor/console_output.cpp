#include "editor/console_output.hpp"

#include <stdio.h>
#include <string.h>

#include "pc98/platform.hpp"

void console_print(const char *text) { dos_write(text, (int)strlen(text)); }

void console_move_cursor(int line, int column) {
  char sequence[24];
  snprintf(sequence, sizeof sequence, "\033[%d;%dH", line, column);
  console_print(sequence);
}
