#include "editor/edit_pattern.hpp"

#include <stdio.h>

#include "editor/console_output.hpp"
#include "editor/save_prompt.hpp"
#include "screen/graphics.hpp"
#include "screen/mouse.hpp"
#include "screen/text.hpp"

/* "velca用消え方エディタだよ ver 0.03 Velca プロジェクト 2026" */
static const char title[] =
    "velca\x97\x70\x8F\xC1\x82\xA6\x95\xFB\x83\x47\x83\x66\x83\x42\x83\x5E\x82\xBE\x82\xE6 ver 0.03 "
    "Velca \x83\x76\x83\x8D\x83\x57\x83\x46\x83\x4E\x83\x67 2026";
/* "マウスの左ボタンで消えるよ。右ボタンで前の状態に戻すからね" */
static const char help_buttons[] =
    "\x83\x7D\x83\x45\x83\x58\x82\xCC\x8D\xB6\x83\x7B\x83\x5E\x83\x93\x82\xC5\x8F\xC1\x82\xA6\x82\xE9\x82\xE6\x81\x42"
    "\x89\x45\x83\x7B\x83\x5E\x83\x93\x82\xC5\x91\x4F\x82\xCC\x8F\xF3\x91\xD4\x82\xC9\x96\xDF\x82\xB7\x82\xA9\x82\xE7"
    "\x82\xCB";
/* "中止したらファイルは保存されないんだよ" */
static const char help_cancel[] =
    "\x92\x86\x8E\x7E\x82\xB5\x82\xBD\x82\xE7\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCD\x95\xDB\x91\xB6\x82\xB3\x82\xEA"
    "\x82\xC8\x82\xA2\x82\xF1\x82\xBE\x82\xE6";
/* "中止だよ" */
static const char cancel_button[] = "\x92\x86\x8E\x7E\x82\xBE\x82\xE6";
/* "中止しちゃうけどいいの？" */
static const char cancel_question[] =
    "\x92\x86\x8E\x7E\x82\xB5\x82\xBF\x82\xE1\x82\xA4\x82\xAF\x82\xC7\x82\xA2\x82\xA2\x82\xCC\x81\x48";
/* "いいぞ" and "だめだ" */
static const char answer_yes[] = "\x82\xA2\x82\xA2\x82\xBC";
static const char answer_no[] = "\x82\xBE\x82\xDF\x82\xBE";
/* "中止するね\n" and "マウスのボタンを押せば終わるよ\n" */
static const char cancelled_line[] = "\x92\x86\x8E\x7E\x82\xB7\x82\xE9\x82\xCB\n";
static const char click_to_end_line[] =
    "\x83\x7D\x83\x45\x83\x58\x82\xCC\x83\x7B\x83\x5E\x83\x93\x82\xF0\x89\x9F\x82\xB9\x82\xCE\x8F\x49\x82\xED\x82\xE9"
    "\x82\xE6\n";
/* "■" and the full-width space "　" */
static const char filled_square[] = "\x81\xA1";
static const char blank_square[] = "\x81\x40";

enum {
  GRID_COLUMN = 2, /* text column of square 0 */
  GRID_ROW = 3,    /* text row of square 0 */
  FLAG_LINE = 4,   /* cursor position of "flag=%d", counted from 1 */
  FLAG_COLUMN = 44,
  CANCEL_TEXT_COLUMN = 40,
  CANCEL_BUTTON_ROW = 7,
  QUESTION_ROW = 10,
  YES_ROW = 11,
  NO_ROW = 12,
  YES_NO_BOUNDARY_Y = 192, /* first pixel line of row 12 */
};

void draw_grid(const struct OrderGrid *grid) {
  int row, column;
  for (row = 0; row < PATTERN_SIDE; row++)
    for (column = 0; column < PATTERN_SIDE; column++)
      put_text(grid->cell[row * PATTERN_SIDE + column] == 0 ? filled_square : blank_square,
               (unsigned char)(2 * column + GRID_COLUMN), (unsigned char)(row + GRID_ROW));
}

static void show_flag(int flag) {
  char text[16];
  console_move_cursor(FLAG_LINE, FLAG_COLUMN);
  snprintf(text, sizeof text, "flag=%d", flag);
  console_print(text);
}

/* Asks whether to cancel; returns 1 when the answer is yes. */
static int ask_cancel(void) {
  int cancel;

  put_text(cancel_question, CANCEL_TEXT_COLUMN, QUESTION_ROW);
  put_text(answer_yes, CANCEL_TEXT_COLUMN, YES_ROW);
  put_text(answer_no, CANCEL_TEXT_COLUMN, NO_ROW);
  mouse_call(MOUSE_HORIZONTAL_LIMITS, 0, 320, 400);
  mouse_call(MOUSE_VERTICAL_LIMITS, 0, 176, 207);
  mouse_wait_click();
  mouse_call(MOUSE_READ, 0, 0, 0);
  cancel = mouse_y < YES_NO_BOUNDARY_Y;
  put_text("                        ", CANCEL_TEXT_COLUMN, QUESTION_ROW);
  put_text("      ", CANCEL_TEXT_COLUMN, YES_ROW);
  put_text("      ", CANCEL_TEXT_COLUMN, NO_ROW);
  mouse_call(MOUSE_HORIZONTAL_LIMITS, 0, 0, 639);
  mouse_call(MOUSE_VERTICAL_LIMITS, 0, 0, 399);
  return cancel;
}

/* Gives back the highest number; returns the new flag. */
static short take_back(struct OrderGrid *grid, short flag) {
  int i;
  if (flag > 1) {
    flag--;
    for (i = 0; i < PATTERN_CELLS; i++) {
      if (grid->cell[i] == flag) {
        grid->cell[i] = 0;
        break;
      }
    }
    draw_grid(grid);
  }
  mouse_wait_release();
  return flag;
}

void edit_pattern(char *name_buffer) {
  struct OrderGrid grid;
  short flag = 1;
  int running = 1;
  int cancelled = 0;
  short last_column = -1, last_row = -1;
  int i;

  for (i = 0; i < PATTERN_CELLS; i++) grid.cell[i] = 0;
  put_text(title, 0, 0);
  put_text(help_buttons, 0, 23);
  put_text(help_cancel, 0, 24);
  draw_frame(0, 2, 16, 16);
  set_draw_page(0);
  set_display_page(0);
  graphics_show();
  mouse_call(MOUSE_SHOW_POINTER, 0, 0, 0);
  draw_grid(&grid);
  put_text(cancel_button, CANCEL_TEXT_COLUMN, CANCEL_BUTTON_ROW);

  while (running) {
    show_flag(flag);
    mouse_call(MOUSE_READ, 0, 0, 0);
    if (mouse_buttons & MOUSE_LEFT_BUTTON) {
      if (mouse_x > 320 && mouse_x < 400) {
        if (mouse_y > 112 && mouse_y < 128 && ask_cancel()) {
          cancelled = 1;
          running = 0;
        }
      } else if (mouse_x > 16 && mouse_x < 272 && mouse_y > 48 && mouse_y < 304) {
        short column = (short)((mouse_x - 16) / 16);
        short row = (short)((mouse_y - 48) / 16);
        if (column != last_column || row != last_row) {
          if (grid.cell[row * PATTERN_SIDE + column] == 0) {
            grid.cell[row * PATTERN_SIDE + column] = (unsigned char)flag;
            flag++;
          }
          if (flag == 256) running = 0;
        }
        draw_grid(&grid);
        last_column = column;
        last_row = row;
      }
    } else if (mouse_buttons & MOUSE_RIGHT_BUTTON) {
      flag = take_back(&grid, flag);
    }
  }

  if (cancelled) {
    console_print("\033[2J");
    console_print(cancelled_line);
    console_print(click_to_end_line);
    mouse_wait_click();
    return;
  }
  save_pattern(&grid, name_buffer);
}
