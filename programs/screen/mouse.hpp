/* The mouse driver behind interrupt 33h: one call that keeps the returned
   registers in four globals, and the waits for a release and a click. */
#pragma once

enum {
  MOUSE_RESET = 0,
  MOUSE_SHOW_POINTER = 1,
  MOUSE_HIDE_POINTER = 2,
  MOUSE_READ = 3,
  MOUSE_HORIZONTAL_LIMITS = 7,
  MOUSE_VERTICAL_LIMITS = 8,
};

enum { MOUSE_LEFT_BUTTON = 0x01, MOUSE_RIGHT_BUTTON = 0x02 };

/* AX, BX, CX and DX as the last mouse_call got them back: after a reset
   mouse_ax is 0 without a driver; after a read the buttons and the position. */
extern unsigned short mouse_ax;
extern unsigned short mouse_buttons;
extern unsigned short mouse_x;
extern unsigned short mouse_y;

/* Raises interrupt 33h with AX, BX, CX and DX loaded and keeps the results. */
void mouse_call(unsigned short ax, unsigned short bx, unsigned short cx, unsigned short dx);

/* Reads the mouse until the left and the right button are both up. */
void mouse_wait_release(void);

/* Waits for both buttons to be up, then reads until any button is down. */
void mouse_wait_click(void);
