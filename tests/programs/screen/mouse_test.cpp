// The mouse calls through the machine's driver: what mouse_call keeps, and
// how many reads the waits make and which button bits they look at.
#include <gtest/gtest.h>

#include <deque>

#include "screen/graphics.hpp"
#include "screen/mouse.hpp"
#include "screen_machine.hpp"

namespace {

using screen_testing::ScreenMachine;
using Readings = std::deque<pc98::MouseReading>;

ScreenMachine with_mouse(Readings readings, bool trace = false) {
  return ScreenMachine({.trace = trace, .mouse = std::move(readings), .start_ns = 0});
}

TEST(MouseCall, KeepsTheFourReturnedRegisters) {
  ScreenMachine m = with_mouse({{.x = 100, .y = 50, .buttons = 1}}, true);
  mouse_call(MOUSE_RESET, 0, 0, 0);
  EXPECT_EQ(mouse_ax, 0xFFFF);
  mouse_call(MOUSE_READ, 0, 0, 0);
  EXPECT_EQ(mouse_ax, MOUSE_READ);
  EXPECT_EQ(mouse_buttons, 1);
  EXPECT_EQ(mouse_x, 100);
  EXPECT_EQ(mouse_y, 50);
  EXPECT_EQ(m.trace().back(), "int 33 AX=0003 BX=0000 CX=0000 DX=0000 -> AX=0003 BX=0001 CX=0064 DX=0032");
  // Other interrupts leave the results alone.
  graphics_show();
  EXPECT_EQ(mouse_buttons, 1);
  EXPECT_EQ(mouse_x, 100);
}

TEST(MouseCall, ResetWithoutADriverGivesZero) {
  ScreenMachine m;
  mouse_call(MOUSE_RESET, 0, 0, 0);
  EXPECT_EQ(mouse_ax, 0);
  mouse_call(MOUSE_HORIZONTAL_LIMITS, 0, 12, 34);  // nothing answers: the registers come back as given
  EXPECT_EQ(mouse_x, 12);
  EXPECT_EQ(mouse_y, 34);
}

struct WaitCase {
  const char* name;
  Readings readings;
  int reads;                // how many the wait takes
  pc98::MouseReading last;  // what the globals hold afterwards
};

TEST(MouseWaitRelease, ReadsUntilLeftAndRightAreUp) {
  const WaitCase cases[] = {
      {"both up", {{.x = 5, .y = 6, .buttons = 0}}, 1, {5, 6, 0}},
      {"left held", {{1, 1, 1}, {2, 2, 1}, {3, 3, 0}, {9, 9, 0}}, 3, {3, 3, 0}},
      {"right then both", {{1, 1, 2}, {1, 1, 3}, {4, 4, 0}}, 3, {4, 4, 0}},
      {"a third button alone", {{7, 8, 4}, {9, 9, 0}}, 1, {7, 8, 4}},
  };
  for (const WaitCase& c : cases) {
    ScreenMachine m = with_mouse(c.readings);
    mouse_wait_release();
    EXPECT_EQ(m.host.mouse_reads, c.reads) << c.name;
    EXPECT_EQ(mouse_buttons, c.last.buttons) << c.name;
    EXPECT_EQ(mouse_x, c.last.x) << c.name;
    EXPECT_EQ(mouse_y, c.last.y) << c.name;
  }
}

TEST(MouseWaitClick, WaitsForAReleaseThenForAnyPress) {
  const WaitCase cases[] = {
      {"click", {{0, 0, 0}, {0, 0, 0}, {30, 40, 1}, {50, 60, 1}}, 3, {30, 40, 1}},
      {"earlier press held", {{1, 1, 1}, {1, 1, 1}, {2, 2, 0}, {3, 3, 0}, {30, 40, 2}, {50, 60, 0}}, 5, {30, 40, 2}},
      {"a third button", {{7, 8, 4}, {9, 10, 4}}, 2, {9, 10, 4}},
  };
  for (const WaitCase& c : cases) {
    ScreenMachine m = with_mouse(c.readings);
    mouse_wait_click();
    EXPECT_EQ(m.host.mouse_reads, c.reads) << c.name;
    EXPECT_EQ(mouse_buttons, c.last.buttons) << c.name;
    EXPECT_EQ(mouse_x, c.last.x) << c.name;
    EXPECT_EQ(mouse_y, c.last.y) << c.name;
  }
}

TEST(MouseLimits, ReadsStayInsideTheLimitsUntilTheyAreSetBack) {
  ScreenMachine m = with_mouse({{0, 0, 0}, {639, 399, 0}, {350, 190, 0}, {639, 399, 0}});
  mouse_call(MOUSE_RESET, 0, 0, 0);
  mouse_call(MOUSE_HORIZONTAL_LIMITS, 0, 320, 400);
  mouse_call(MOUSE_VERTICAL_LIMITS, 0, 176, 207);
  const std::pair<int, int> inside[] = {{320, 176}, {400, 207}, {350, 190}};
  for (const auto& [x, y] : inside) {
    mouse_call(MOUSE_READ, 0, 0, 0);
    EXPECT_EQ(mouse_x, x);
    EXPECT_EQ(mouse_y, y);
  }
  mouse_call(MOUSE_HORIZONTAL_LIMITS, 0, 0, 639);
  mouse_call(MOUSE_VERTICAL_LIMITS, 0, 0, 399);
  mouse_call(MOUSE_READ, 0, 0, 0);
  EXPECT_EQ(mouse_x, 639);
  EXPECT_EQ(mouse_y, 399);
}

}  // namespace
