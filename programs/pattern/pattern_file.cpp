/* Reading and writing the 256-byte pattern file through DOS. */
#include "pattern.hpp"

#include "pc98/platform.hpp"

enum PatternReadResult read_pattern_file(const char *file_name, struct ErasePattern *pattern) {
  unsigned char byte;
  int handle, i;
  int ended = 0;

  handle = dos_file_open(file_name);
  if (handle < 0) return PATTERN_NOT_FOUND;
  for (i = 0; i < PATTERN_CELLS; i++) {
    /* From the end of the file (or a read error) on, the cells hold 255. */
    if (!ended && dos_file_read(handle, &byte, 1) != 1) ended = 1;
    pattern->cell[i] = ended ? 255 : byte;
  }
  dos_file_close(handle);
  return PATTERN_FOUND;
}

enum PatternWriteResult write_pattern_file(const char *file_name, const struct OrderGrid *grid) {
  unsigned char byte;
  int handle, i;
  int failed = 0;

  handle = dos_file_create(file_name);
  if (handle < 0) return PATTERN_NOT_WRITTEN;
  for (i = 0; i < PATTERN_CELLS && !failed; i++) {
    byte = (unsigned char)(grid->cell[i] - 1);
    if (dos_file_write(handle, &byte, 1) != 1) failed = 1;
  }
  /* A created file takes the old one's place only when closed whole. */
  if (dos_file_close(handle) != 0) failed = 1;
  return failed ? PATTERN_NOT_WRITTEN : PATTERN_WRITTEN;
}
