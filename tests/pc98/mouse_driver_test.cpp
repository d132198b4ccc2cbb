// The mouse driver behind INT 33h, called as a program calls it: results in
// the registers, the driver's state in the machine, and the host's readings.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "kit/recording_host.hpp"

namespace {

using pc98::MouseReading;

class MouseHost : public testing_support::RecordingHost {
 public:
  MouseHost(bool present, bool trace) : RecordingHost(trace), present(present) {}
  bool mouse_present() override { return present; }
  MouseReading read_mouse() override {
    ++reads;
    return readings.empty() ? MouseReading{} : readings.front();
  }
  bool present = true;
  std::deque<MouseReading> readings;
  int reads = 0;
};

CpuRegisters call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  CpuRegisters registers;
  registers.ax = ax, registers.bx = bx, registers.cx = cx, registers.dx = dx;
  software_interrupt(0x33, registers);
  return registers;
}

struct MouseMachine : testing_support::BoundMachine<MouseHost> {
  explicit MouseMachine(bool present = true, bool trace = false)
      : BoundMachine(pc98::ColourMode::colour16, present, trace) {}
  pc98::MouseState& mouse() { return machine.state().mouse; }
  // Feeds one reading, then reads the mouse.
  CpuRegisters read(MouseReading reading) {
    host.readings = {reading};
    return call(3);
  }
};

TEST(MouseDriver, WithoutADriverEveryCallReturnsItsRegistersAsGiven) {
  MouseMachine m(false);
  const pc98::MouseState before = m.mouse();
  EXPECT_EQ(call(0).ax, 0);
  const CpuRegisters read = call(3, 1, 2, 3);
  EXPECT_EQ(read.ax, 3);
  EXPECT_EQ(read.bx, 1);
  EXPECT_EQ(read.cx, 2);
  EXPECT_EQ(read.dx, 3);
  call(1);
  EXPECT_EQ(m.mouse().pointer_shown, before.pointer_shown);
  EXPECT_EQ(m.host.reads, 0);
}

TEST(MouseDriver, ResetAnswersFFFFAndRestoresLimitsAndCentre) {
  MouseMachine m;
  m.mouse() = {.pointer_shown = true, .x = 5, .y = 6, .buttons = 0, .min_x = 1, .max_x = 10, .min_y = 2, .max_y = 20};
  const CpuRegisters reset = call(0);
  EXPECT_EQ(reset.ax, 0xFFFF);
  const pc98::MouseState& s = m.mouse();
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 200);
  EXPECT_EQ((std::array<int, 4>{s.min_x, s.max_x, s.min_y, s.max_y}), (std::array<int, 4>{0, 639, 0, 399}));
  EXPECT_FALSE(s.pointer_shown);
}

TEST(MouseDriver, ShowAndHideKeepNoCount) {
  MouseMachine m;
  EXPECT_FALSE(m.mouse().pointer_shown);  // a fresh machine starts hidden
  call(2), call(2), call(1);
  EXPECT_TRUE(m.mouse().pointer_shown);
  call(1), call(1), call(2);
  EXPECT_FALSE(m.mouse().pointer_shown);
}

TEST(MouseDriver, ReadReportsButtonsAndThePositionClampedToTheLimits) {
  MouseMachine m;
  struct Case {
    MouseReading reading;
    uint16_t x, y;
  };
  call(7, 0, 320, 400);
  call(8, 0, 176, 207);
  const Case cases[] = {
      {{.x = 350, .y = 190, .buttons = 1}, 350, 190},
      {{.x = -40, .y = 0, .buttons = 2}, 320, 176},
      {{.x = 639, .y = 399, .buttons = 3}, 400, 207},
  };
  for (const Case& c : cases) {
    const CpuRegisters r = m.read(c.reading);
    EXPECT_EQ(r.bx, c.reading.buttons);
    EXPECT_EQ(r.cx, c.x);
    EXPECT_EQ(r.dx, c.y);
    EXPECT_EQ(m.mouse().x, c.x);
    EXPECT_EQ(m.mouse().y, c.y);
    EXPECT_EQ(m.mouse().buttons, c.reading.buttons);
  }
}

TEST(MouseDriver, NewLimitsMoveThePointerInside) {
  MouseMachine m;
  call(0);
  call(7, 0, 400, 500);
  call(8, 0, 300, 250);  // a reversed pair is taken the right way round
  EXPECT_EQ(m.mouse().x, 400);
  EXPECT_EQ(m.mouse().y, 250);
  EXPECT_EQ((std::array<int, 4>{m.mouse().min_x, m.mouse().max_x, m.mouse().min_y, m.mouse().max_y}),
            (std::array<int, 4>{400, 500, 250, 300}));
}

TEST(MouseDriver, TraceLineCarriesTheResults) {
  MouseMachine m(true, true);
  m.read({.x = 320, .y = 120, .buttons = 1});
  EXPECT_EQ(m.host.trace_lines,
            std::vector<std::string>{ "int 33 AX=0003 BX=0000 CX=0000 DX=0000 -> AX=0003 BX=0001 CX=0140 DX=0078"});
}

TEST(MouseDriver, EachReadAsksTheHostOnceAndATightPollWaitsForTheNextSample) {
  MouseMachine m;
  const uint64_t start = m.machine.now_ns();
  for (int i = 0; i < 120; ++i) call(3);
  EXPECT_EQ(m.host.reads, 120);
  // Back-to-back reads poll at the driver's sampling rate: about a second.
  EXPECT_NEAR(static_cast<double>(m.machine.now_ns() - start), 1e9, 2e7);

  // With the program doing something between reads, no read waits.
  const uint64_t busy_start = m.machine.now_ns();
  for (int i = 0; i < 120; ++i) {
    call(3);
    port_in(0x09A0);
  }
  EXPECT_EQ(m.host.reads, 240);
  EXPECT_LT(m.machine.now_ns() - busy_start, 10'000'000u);
}

}  // namespace
