/* The rule that turns a name given by the user into a pattern file name. */
#include <string.h>

#include "pattern.hpp"

static const char pattern_extension[] = ".wpt";

static int is_lead_byte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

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
    int width = (is_lead_byte((unsigned char)name[length]) && name[length + 1] != '\0') ? 2 : 1;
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
