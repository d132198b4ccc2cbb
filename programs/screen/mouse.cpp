#include "screen/mouse.hpp"

#include "pc98/platform.hpp"

enum { MOUSE_INTERRUPT = 0x33 };

unsigned short mouse_ax = 0;
unsigned short mouse_buttons = 0;
unsigned short mouse_x = 0;
unsigned short mouse_y = 0;

void mouse_call(unsigned short ax, unsigned short bx, unsigned short cx, unsigned short dx) {
  CpuRegisters registers;
  registers.ax = ax;
  registers.bx = bx;
  registers.cx = cx;
  registers.dx = dx;
  software_interrupt(MOUSE_INTERRUPT, registers);
  mouse_ax = registers.ax;
  mouse_buttons = registers.bx;
  mouse_x = registers.cx;
  mouse_y = registers.dx;
}

void mouse_wait_release(void) {
  mouse_buttons = MOUSE_LEFT_BUTTON; /* forces at least one read */
  while (mouse_buttons & (MOUSE_LEFT_BUTTON | MOUSE_RIGHT_BUTTON)) mouse_call(MOUSE_READ, 0, 0, 0);
}

void mouse_wait_click(void) {
  mouse_wait_release();
  mouse_buttons = 0; /* forces at least one more read */
  while (mouse_buttons == 0) mouse_call(MOUSE_READ, 0, 0, 0);
}
