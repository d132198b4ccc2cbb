#include "eraser/wipeplay.hpp"

#include "eraser/cell_erasers.hpp"
#include "pattern/pattern.hpp"
#include "pc98/platform.hpp"

namespace eraser {

enum {
  DOS_INTERRUPT = 0x21,
  DOS_CHARACTER_OUTPUT = 0x02,
  GDC_STATUS_PORT = 0xA0,
  GDC_VSYNC_BIT = 0x20,
  MODE_READBACK_PORT = 0x09A0,
  MODE_READBACK_256_COLOUR = 0x0A,
};

static void put_character(unsigned char byte) {
  CpuRegisters registers;
  registers.ax = DOS_CHARACTER_OUTPUT << 8;
  registers.bx = 0;
  registers.cx = 0;
  registers.dx = byte;
  software_interrupt(DOS_INTERRUPT, registers);
}

void console_write(const char *text) {
  for (; *text != '\0'; text++) {
    if (*text == '\n') put_character('\r');
    put_character((unsigned char)*text);
  }
}

void wait_vsync(void) {
  while (port_in(GDC_STATUS_PORT) & GDC_VSYNC_BIT) {
  }
  while (!(port_in(GDC_STATUS_PORT) & GDC_VSYNC_BIT)) {
  }
}

int is_256_colour_mode(void) {
  port_out(MODE_READBACK_PORT, MODE_READBACK_256_COLOUR);
  return port_in(MODE_READBACK_PORT) & 1;
}

int wait_count_from_arguments(int argc, char *argv[]) {
  if (argc != 3) return 0;
  return (signed char)argv[2][0] - '0';
}

/* "画面を消しちゃうVelca ver 0.03 だよ" */
static const char usage_title[] =
    "\x89\xE6\x96\xCA\x82\xF0\x8F\xC1\x82\xB5\x82\xBF\x82\xE1\x82\xA4Velca ver 0.03 \x82\xBE\x82\xE6";
/* "Velca プロジェクト 2026" */
static const char usage_credit[] = "Velca \x83\x76\x83\x8D\x83\x57\x83\x46\x83\x4E\x83\x67 2026";
static const char usage_line[] = "usage:wipeplay fname n";
/* "fname=wipemake.exeで作成したデータを指定してね" */
static const char usage_fname[] =
    "fname=wipemake.exe\x82\xC5\x8D\xEC\x90\xAC\x82\xB5\x82\xBD\x83\x66\x81\x5B\x83\x5E\x82\xF0\x8E\x77\x92\xE8"
    "\x82\xB5\x82\xC4\x82\xCB";
/* " n にはウェイト数を入れるんだよ(0～9)" */
static const char usage_wait[] =
    " n \x82\xC9\x82\xCD\x83\x45\x83\x46\x83\x43\x83\x67\x90\x94\x82\xF0\x93\xFC\x82\xEA\x82\xE9\x82\xF1\x82\xBE"
    "\x82\xE6(0\x81\x60" "9)";
/* "数が大きくなれば遅くなるからね" */
static const char usage_slower[] =
    "\x90\x94\x82\xAA\x91\xE5\x82\xAB\x82\xAD\x82\xC8\x82\xEA\x82\xCE\x92\x78\x82\xAD\x82\xC8\x82\xE9\x82\xA9"
    "\x82\xE7\x82\xCB";
/* "ファイル'" and "'が見つからないよ、お兄ちゃん" */
static const char not_found_head[] = "\x83\x74\x83\x40\x83\x43\x83\x8B'";
static const char not_found_tail[] =
    "'\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x82\xE6\x81\x41\x82\xA8\x8C\x5A\x82\xBF\x82\xE1"
    "\x82\xF1";

static void write_usage(void) {
  console_write(usage_title);
  console_write("\n");
  console_write(usage_credit);
  console_write("\n");
  console_write("\n");
  console_write(usage_line);
  console_write("\n");
  console_write("\n");
  console_write(usage_fname);
  console_write("\n");
  console_write(usage_wait);
  console_write("\n");
  console_write(usage_slower);
  console_write("\n");
}

int wipeplay_main(int argc, char *argv[]) {
  char name_buffer[NAME_BUFFER_SIZE];
  struct ErasePattern pattern;
  int n = wait_count_from_arguments(argc, argv);
  int s, row, column, wait;

  if (argc < 2) {
    write_usage();
    return 0;
  }
  copy_pattern_name(name_buffer, argv[1]);
  pattern_file_name(name_buffer);
  if (read_pattern_file(name_buffer, &pattern) == PATTERN_NOT_FOUND) {
    console_write(not_found_head);
    console_write(name_buffer);
    console_write(not_found_tail);
    console_write("\n");
    return 0;
  }

  if (is_256_colour_mode() == 0) {
    for (s = 0; s < 256; s++) {
      for (row = 0; row < PATTERN_SIDE; row++)
        for (column = 0; column < PATTERN_SIDE; column++)
          if (pattern.cell[row * PATTERN_SIDE + column] == s)
            erase_cell_planar((unsigned short)row, column_mask[column]);
      for (wait = 0; wait < n; wait++) wait_vsync();
    }
  } else {
    n++;
    for (s = 0; s < 256; s++) {
      for (row = 0; row < PATTERN_SIDE; row++)
        for (column = 0; column < PATTERN_SIDE; column++)
          if (pattern.cell[row * PATTERN_SIDE + column] == s)
            erase_cell_packed((unsigned short)column, (unsigned short)row);
      for (wait = 0; wait < n; wait++) wait_vsync();
    }
  }
  return 0;
}

}  // namespace eraser
