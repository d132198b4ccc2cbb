#include "machine.hpp"

#include <cstdio>

#include "bus_costs.hpp"
#include "crt_bios.hpp"
#include "dos.hpp"
#include "gdc.hpp"
#include "graphics.hpp"
#include "mouse_driver.hpp"
#include "ports.hpp"
#include "raster.hpp"
#include "text_vram.hpp"
#include "trace_format.hpp"

namespace pc98 {

Machine::Machine(Host& host, const MachineState& state)
    : host_(host), state_(std::make_unique<MachineState>(state)), tracing_(host.tracing()) {
  next_retrace_ns_ = next_vsync_start(state_->clock.now_ns);
  devices_.push_back(std::make_unique<TextVram>(*this));
  devices_.push_back(std::make_unique<Graphics>(*this));
  devices_.push_back(std::make_unique<Gdc>(*this));
  devices_.push_back(std::make_unique<CrtBios>(*this));
  devices_.push_back(std::make_unique<MouseDriver>(*this));
  auto dos = std::make_unique<Dos>(*this);
  dos_ = dos.get();
  devices_.push_back(std::move(dos));
}

Machine::~Machine() = default;

uint64_t Machine::retraces() const { return retraces_begun(state_->clock.now_ns); }

void Machine::idle_until(uint64_t when_ns) {
  if (when_ns > state_->clock.now_ns) advance(when_ns - state_->clock.now_ns);
  host_.pace(state_->clock.now_ns);
}

void Machine::first_screen_touch() {
  screen_touched_ = true;
  host_.screen_touched();
}

void Machine::run_retraces() {
  while (state_->clock.now_ns >= next_retrace_ns_) {
    host_.frame(*state_, screen_changed_ ? FrameReason::changed : FrameReason::unchanged);
    screen_changed_ = false;
    next_retrace_ns_ += kFrameNs;
    host_.pace(state_->clock.now_ns);
  }
}

uint8_t Machine::in(uint16_t port) {
  touch_screen();
  advance(kCostPortAccessNs);
  uint8_t value = bus_.in(port);
  ++access_serial_;
  if (tracing_) trace(format_port_in(port, value));
  return value;
}

void Machine::out(uint16_t port, uint8_t value) {
  touch_screen();
  ++access_serial_;
  advance(kCostPortAccessNs);
  if (tracing_) trace(format_port_out(port, value));
  bus_.out(port, value);
}

void Machine::interrupt(uint8_t number, Registers& registers) {
  if (number != kIntDos) touch_screen();
  ++access_serial_;
  advance(kCostInterruptNs);
  // The mouse driver's line carries its results, so it follows the call.
  const bool with_results = number == kIntMouse;
  if (tracing_ && !with_results) trace(format_interrupt(number, registers, nullptr));
  const Registers given = registers;
  bus_.interrupt(number, registers);
  if (tracing_ && with_results) trace(format_interrupt(number, given, &registers));
}

}  // namespace pc98
