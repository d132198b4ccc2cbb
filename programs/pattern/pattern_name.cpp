/* The rule that turns a name given by the user into a pattern file name. */
#include <string.h>

#include "pattern.hpp"
#include "pc98/platform.hpp"
#include "pc98/shift_jis_code.hpp"

static const char pattern_extension[] = ".wpt";

void strip_extension(char *name) {
  int i;
  for (i = 0; i < 256 && name[i] != '\0'; i++) {
    if (name[i] == '.') {
      name[i] = '\0';
      return;
    }
  }
}

void copy_pattern_name(char *name_buffer, const char *name) {
  int i;
  for (i = 0; i < NAME_BUFFER_SIZE - 1 && name[i] != '\0'; i++) name_buffer[i] = name[i];
  name_buffer[i] = '\0';
}

/* Length of the longest start of the name that has at most limit bytes and
   does not end inside a two-byte character. */
static int stem_length(const char *name, int limit) {
  int length = 0;
  while (name[length] != '\0') {
    int width = (pc98::is_shift_jis_lead((unsigned char)name[length]) && name[length + 1] != '\0') ? 2 : 1;
    if (length + width > limit) break;
    length += width;
  }
  return length;
}

void pattern_file_name(char *name_buffer) {
  int length;
  strip_extension(name_buffer);
  length = stem_length(name_buffer, NAME_MAX_STEM);
  memcpy(name_buffer + length, pattern_extension, sizeof pattern_extension);
}

int is_word_separator(int byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

enum PatternNameCheck check_pattern_name(const char *name) {
  int length = 0, i;
  for (i = 0; name[i] != '\0'; i++)
    if (is_word_separator((unsigned char)name[i])) return PATTERN_NAME_BLANK;
  while (name[length] != '\0' && name[length] != '.') {
    if (is_dos_wildcard((unsigned char)name[length])) return PATTERN_NAME_WILDCARD;
    length++;
  }
  if (length == 0) return PATTERN_NAME_EMPTY;
  if (length > NAME_MAX_STEM) return PATTERN_NAME_TOO_LONG;
  return PATTERN_NAME_REACHABLE;
}

const char *pattern_name_problem(enum PatternNameCheck check) {
  switch (check) {
    case PATTERN_NAME_EMPTY: return "nothing stands before its first '.', so the file would be the bare .wpt";
    case PATTERN_NAME_BLANK: return "the programs read a name up to its first blank, tab or line end";
    case PATTERN_NAME_TOO_LONG: return "more than 75 bytes of Shift JIS before its first '.', where the programs cut it";
    case PATTERN_NAME_WILDCARD: return "DOS makes no file whose name holds a '?' or '*'";
    case PATTERN_NAME_REACHABLE: break;
  }
  return "";
}
