#include "machine.hpp"

#include <cstdio>
#include <functional>
#include <utility>

#include "bus_costs.hpp"
#include "crt_bios.hpp"
#include "dos.hpp"
#include "gdc.hpp"
#include "graphics.hpp"
#include "mouse_driver.hpp"
#include "ports.hpp"
#include "raster.hpp"
#include "text_cell.hpp"
#include "text_vram.hpp"
#include "trace_format.hpp"

namespace pc98 {
namespace {

constexpr int kPlaneLineBytes = kScreenWidth / 8;
constexpr int kPackedLineBytes = kScreenWidth;

// The screen lines that reached bytes of the state show: a plane of the
// displayed graphics page and the packed picture by their lines, a plane of
// the other page none, and anything else (text VRAM) the whole screen.
ChangedLines lines_shown_by(const MachineState& state, const Bus::Bytes& reached) {
  const uint8_t* const bytes = reached.first;
  const auto within = [bytes](const auto& array) {
    return !std::less<>()(bytes, array.data()) && std::less<>()(bytes, array.data() + array.size());
  };
  const auto lines = [&reached](const uint8_t* first, int line_bytes) {
    const int offset = static_cast<int>(reached.first - first);
    return ChangedLines{offset / line_bytes, (offset + static_cast<int>(reached.size) - 1) / line_bytes + 1};
  };
  const GraphicsState& g = state.graphics;
  for (int p = 0; p < kPageCount; ++p)
    for (const auto& plane : g.planes[p])
      if (within(plane)) return p == (g.display_page & 1) ? lines(plane.data(), kPlaneLineBytes) : ChangedLines::none();
  if (within(g.packed)) return lines(g.packed.data(), kPackedLineBytes);
  return ChangedLines::whole_screen();
}

}  // namespace

Machine::Machine(Host& host, const MachineState& state) : Machine(host, std::make_unique<MachineState>(state)) {}

Machine::Machine(Host& host, std::unique_ptr<MachineState> state)
    : host_(host), state_(std::move(state)), tracing_(host.tracing()) {
  start_ns_ = state_->clock.now_ns;
  next_retrace_ns_ = next_vsync_start(start_ns_);
  bus_.direct_access().set_until_retrace_ns(static_cast<int64_t>(next_retrace_ns_ - start_ns_));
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

uint64_t Machine::retraces() const { return retraces_begun(now_ns()); }

void Machine::idle_until(uint64_t when_ns) {
  if (when_ns > now_ns()) advance(when_ns - now_ns());
  host_.pace(now_ns());
}

void Machine::first_screen_touch() {
  screen_touched_ = true;
  bus_.open_direct();
  host_.screen_touched();
}

void Machine::run_retraces() {
  DirectAccess& access = bus_.direct_access();
  // Recounted each time, as the direct accesses the countdown word holds
  // may have run out before the time did.
  access.set_until_retrace_ns(access.until_retrace_ns());
  while (until_retrace_ns() <= 0) {
    sync_clock();
    host_.frame(*state_, changed_lines());
    screen_changed_ = false;
    bus_.withdraw_reached();
    next_retrace_ns_ += kFrameNs;
    access.set_until_retrace_ns(access.until_retrace_ns() + static_cast<int64_t>(kFrameNs));
    host_.pace(now_ns());
  }
}

// Called at a retrace, with the clock on it. Blinking text changes with
// time alone: a frame that changes after the phase has turned is taken as
// changing everywhere, so that a host that skips unchanged frames sees it.
ChangedLines Machine::changed_lines() {
  ChangedLines lines = screen_changed_ ? ChangedLines::whole_screen() : ChangedLines::none();
  for (const Bus::Bytes& reached : bus_.reached_bytes()) {
    if (lines.whole()) break;
    lines.add(lines_shown_by(*state_, reached));
  }
  if (bus_.reached_bytes().empty() && !screen_changed_) return lines;
  const bool blink_hidden = blinking_text_hidden(state_->clock.now_ns);
  if (blink_hidden != blink_hidden_shown_) lines = ChangedLines::whole_screen();
  blink_hidden_shown_ = blink_hidden;
  return lines;
}

uint8_t Machine::read8_slow(uint32_t unwrapped) {
  const uint32_t linear = unwrapped & kAddressMask;
  touch_screen();
  run_retraces();
  if (const uint8_t* byte = reach(linear)) return *byte;
  return bus_.read8(linear);
}

uint16_t Machine::read16_slow(uint32_t unwrapped) {
  const uint32_t linear = unwrapped & kAddressMask;
  touch_screen();
  run_retraces();
  if (const uint8_t* bytes = reach_word(linear)) return DirectAccess::load_word(bytes);
  return bus_.read16(linear);
}

void Machine::write8_slow(uint32_t unwrapped, uint8_t value) {
  const uint32_t linear = unwrapped & kAddressMask;
  touch_screen();
  run_retraces();
  if (uint8_t* byte = reach(linear)) DirectAccess::store_byte(byte, value);
  else bus_.write8(linear, value);
}

void Machine::write16_slow(uint32_t unwrapped, uint16_t value) {
  const uint32_t linear = unwrapped & kAddressMask;
  touch_screen();
  run_retraces();
  if (uint8_t* bytes = reach_word(linear)) DirectAccess::store_word(bytes, value);
  else bus_.write16(linear, value);
}

// A page reached directly may be written from now until the next retrace
// without the machine hearing of it: the bus keeps it among the pages
// reached, whose lines may change.
uint8_t* Machine::reach(uint32_t linear) { return bus_.reach(linear); }

uint8_t* Machine::reach_word(uint32_t linear) { return bus_.reach_word(linear); }

uint8_t Machine::in(uint16_t port) {
  touch_screen();
  advance(kCostPortAccessNs);
  uint8_t value = bus_.in(port);
  ++counted_accesses_;
  if (tracing_) trace(format_port_in(port, value));
  return value;
}

void Machine::out(uint16_t port, uint8_t value) {
  touch_screen();
  ++counted_accesses_;
  advance(kCostPortAccessNs);
  if (tracing_) trace(format_port_out(port, value));
  bus_.out(port, value);
}

void Machine::interrupt(uint8_t number, Registers& registers) {
  if (number != kIntDos) touch_screen();
  ++counted_accesses_;
  advance(kCostInterruptNs);
  // The mouse driver's line carries its results, so it follows the call.
  const bool with_results = number == kIntMouse;
  if (tracing_ && !with_results) trace(format_interrupt(number, registers, nullptr));
  const Registers given = registers;
  bus_.interrupt(number, registers);
  if (tracing_ && with_results) trace(format_interrupt(number, given, &registers));
}

}  // namespace pc98
