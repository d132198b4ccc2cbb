#include "editor/save_prompt.hpp"

#include "editor/console_output.hpp"
#include "pc98/platform.hpp"
#include "screen/mouse.hpp"
#include "screen/text.hpp"

/* "どんな名前で保存するの？ 拡張子は wpt 固定だから、指定しても無視されるよ" */
static const char ask_name[] =
    "\x82\xC7\x82\xF1\x82\xC8\x96\xBC\x91\x4F\x82\xC5\x95\xDB\x91\xB6\x82\xB7\x82\xE9\x82\xCC\x81\x48 "
    "\x8A\x67\x92\xA3\x8E\x71\x82\xCD wpt \x8C\xC5\x92\xE8\x82\xBE\x82\xA9\x82\xE7\x81\x41\x8E\x77\x92\xE8\x82\xB5"
    "\x82\xC4\x82\xE0\x96\xB3\x8E\x8B\x82\xB3\x82\xEA\x82\xE9\x82\xE6";
/* "お名前を入れてね:" */
static const char enter_name[] = "\x82\xA8\x96\xBC\x91\x4F\x82\xF0\x93\xFC\x82\xEA\x82\xC4\x82\xCB:";
/* "えら～\n" */
static const char save_failed[] = "\x82\xA6\x82\xE7\x81\x60\n";

void read_word(char *buffer, int size) {
  int byte;
  int length = 0;

  do {
    byte = dos_read_byte();
  } while (byte != -1 && is_word_separator(byte));
  while (byte != -1 && !is_word_separator(byte)) {
    if (length < size - 1) buffer[length++] = (char)byte;
    byte = dos_read_byte();
  }
  buffer[length] = '\0';
}

void save_pattern(const struct OrderGrid *grid, char *name_buffer) {
  if (name_buffer[0] == '\0') {
    mouse_call(MOUSE_HIDE_POINTER, 0, 0, 0);
    console_print("\033[>5l");
    console_print("\033[2J");
    draw_frame(0, 0, 38, 10);
    console_move_cursor(4, 5);
    console_print(ask_name);
    console_move_cursor(6, 5);
    console_print(enter_name);
    read_word(name_buffer, NAME_BUFFER_SIZE);
  }
  pattern_file_name(name_buffer);
  if (write_pattern_file(name_buffer, grid) == PATTERN_NOT_WRITTEN) console_print(save_failed);
}
