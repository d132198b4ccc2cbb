/* Erase patterns: the 16 x 16 step table, the editor's order grid, the
   file-name rule and the 256-byte pattern file. */
#pragma once

enum { PATTERN_CELLS = 256, PATTERN_SIDE = 16 };
enum { NAME_BUFFER_SIZE = 80, NAME_MAX_STEM = 75 }; /* stem + ".wpt" + NUL fit the buffer */

/* cell[row * 16 + column]: the erase step of that pixel position in a tile. */
struct ErasePattern {
  unsigned char cell[PATTERN_CELLS];
};

/* cell[row * 16 + column]: 0 = not yet numbered, 1-255 = order number. */
struct OrderGrid {
  unsigned char cell[PATTERN_CELLS];
};

enum PatternReadResult { PATTERN_NOT_FOUND = 0, PATTERN_FOUND = 1 };
enum PatternWriteResult { PATTERN_NOT_WRITTEN = 0, PATTERN_WRITTEN = 1 };

/* Cuts the name in place at its first "." (looking at no more than 256 bytes). */
void strip_extension(char *name);

/* Copies a name given by the user into a name buffer, as much as it holds. */
void copy_pattern_name(char *name_buffer, const char *name);

/* Turns the name in the buffer into the file name in place: cut at the first
   ".", shortened to 75 bytes at a character boundary, ".wpt" appended. */
void pattern_file_name(char *name_buffer);

/* The bytes that end a word of keyboard input (09h-0Dh and the blank); the
   command tail splits at two of them, the blank and the tab. */
int is_word_separator(int byte);

/* Whether both programs reach the file of a name as the user gives it:
   wipeplay takes the name as one word of its command line, wipemake as one
   word given or typed, both cut it at its first "." and at 75 bytes, and
   DOS must take the file name that results. */
enum PatternNameCheck {
  PATTERN_NAME_REACHABLE = 0,
  PATTERN_NAME_EMPTY,    /* nothing before the first ".": the bare ".wpt" */
  PATTERN_NAME_BLANK,    /* a blank, tab or line end: the programs read two words */
  PATTERN_NAME_TOO_LONG, /* more than 75 bytes before the first ".": the programs cut it */
  PATTERN_NAME_WILDCARD  /* a "?" or "*": DOS makes no file of that name */
};
enum PatternNameCheck check_pattern_name(const char *name);

/* What the check found, in words, for the tools that name patterns for the
   programs; "" for a reachable name. */
const char *pattern_name_problem(enum PatternNameCheck check);

/* Fills the pattern from the file; missing bytes read as 255. */
enum PatternReadResult read_pattern_file(const char *file_name, struct ErasePattern *pattern);

/* Saves the grid, each cell minus 1, as a pattern file. DOS keeps the bytes
   apart until the file is closed, and only then lets them replace the old
   file: a failure leaves an existing file as it was. */
enum PatternWriteResult write_pattern_file(const char *file_name, const struct OrderGrid *grid);
