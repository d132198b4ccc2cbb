/* Reading and writing the 256-byte pattern file. */
#include <stdio.h>
#include <string.h>

#include "pattern.hpp"
#include "pc98/platform.hpp"

enum PatternReadResult read_pattern_file(const char *file_name, struct ErasePattern *pattern) {
  FILE *file;
  int row, column;

  file = dos_fopen(file_name, "rb");
  if (file == NULL) return PATTERN_NOT_FOUND;
  for (row = 0; row < PATTERN_SIDE; row++) {
    for (column = 0; column < PATTERN_SIDE; column++) {
      /* At the end of the file the read gives -1, stored as 255. */
      pattern->cell[row * PATTERN_SIDE + column] = (unsigned char)fgetc(file);
    }
  }
  fclose(file);
  return PATTERN_FOUND;
}

static const char temporary_suffix[] = ".tmp";

enum PatternWriteResult write_pattern_file(const char *file_name, const struct OrderGrid *grid) {
  char temporary_name[NAME_BUFFER_SIZE + sizeof temporary_suffix];
  FILE *file;
  int i;
  int failed = 0;

  if (strlen(file_name) >= NAME_BUFFER_SIZE) return PATTERN_NOT_WRITTEN;
  strcpy(temporary_name, file_name);
  strcat(temporary_name, temporary_suffix);

  file = dos_fopen(temporary_name, "wb");
  if (file == NULL) return PATTERN_NOT_WRITTEN;
  for (i = 0; i < PATTERN_CELLS && !failed; i++) {
    if (fputc((unsigned char)(grid->cell[i] - 1), file) == EOF) failed = 1;
  }
  if (fflush(file) != 0) failed = 1;
  if (fclose(file) != 0) failed = 1;
  if (!failed && dos_rename(temporary_name, file_name) != 0) failed = 1;
  if (failed) {
    dos_remove(temporary_name);
    return PATTERN_NOT_WRITTEN;
  }
  return PATTERN_WRITTEN;
}
