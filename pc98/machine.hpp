// The modelled PC-98: its state, its bus with the devices on it, and emulated
// time. Programs reach it only through the procedural calls of platform.hpp.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bus.hpp"
#include "bus_costs.hpp"
#include "host.hpp"
#include "machine_state.hpp"

namespace pc98 {

class Device;
class Dos;

// Thrown from inside a platform call when the run must end at once: the
// window was closed, a scripted input ran out. The runner turns it into the
// exit status; the machine state stays as it stood.
class MachineStop : public std::runtime_error {
 public:
  MachineStop(int exit_status, const std::string& message)
      : std::runtime_error(message), exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

class Machine {
 public:
  Machine(Host& host, const MachineState& state);
  // Runs on this state itself rather than on a copy of it (not null).
  Machine(Host& host, std::unique_ptr<MachineState> state);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // The state as it stands (the clock brought up to date).
  MachineState& state() {
    sync_clock();
    return *state_;
  }
  const MachineState& state() const {
    sync_clock();
    return *state_;
  }
  Host& host() { return host_; }
  Bus& bus() { return bus_; }
  Dos& dos() { return *dos_; }

  // Memory accesses made by the running program, at an address before the
  // 1 MiB wrap. The platform calls count each down on the bus's
  // direct_access() and read or write a direct page themselves (inline, in
  // the program's loop); whatever else an access needs comes here: the first
  // access, a device's register, a page's first access since the last
  // retrace, or a retrace falling due. The access has been counted down
  // already; the retraces that fell due with it run first.
  uint8_t read8_slow(uint32_t unwrapped);
  uint16_t read16_slow(uint32_t unwrapped);
  void write8_slow(uint32_t unwrapped, uint8_t value);
  void write16_slow(uint32_t unwrapped, uint16_t value);
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  void interrupt(uint8_t number, Registers& registers);

  // Emulated time: the clock is kept as the time left until the next retrace,
  // counted down by every memory access in whole accesses on the direct
  // access's countdown word, the rest kept beside it.
  uint64_t now_ns() const { return next_retrace_ns_ - static_cast<uint64_t>(until_retrace_ns()); }
  uint64_t retraces() const;
  // Time spent by anything but a memory access (ports, interrupts, DOS, waits).
  void advance(uint64_t ns) {
    other_ns_ += ns;
    DirectAccess& access = bus_.direct_access();
    access.set_until_retrace_ns(access.until_retrace_ns() - static_cast<int64_t>(ns));
    if (until_retrace_ns() <= 0) run_retraces();
  }
  // The program waits: the clock jumps to when_ns and the host may pace.
  void idle_until(uint64_t when_ns);
  // Serial number of the program's accesses; lets a device see that two
  // accesses followed each other directly (a polling loop). Memory accesses
  // are not counted one by one: their number follows from the time they took.
  uint64_t access_serial() const {
    return counted_accesses_ + (now_ns() - start_ns_ - other_ns_) / kCostMemoryAccessNs;
  }

  // Devices report that what the monitor shows may have changed, anywhere.
  void screen_changed() { screen_changed_ = true; }

  bool tracing() const { return tracing_; }
  void trace(const std::string& line) { host_.trace(line); }

 private:
  int64_t until_retrace_ns() const { return bus_.direct_access().until_retrace_ns(); }
  void touch_screen() {
    if (!screen_touched_) first_screen_touch();
  }
  void first_screen_touch();
  void sync_clock() const { state_->clock.now_ns = now_ns(); }
  uint8_t* reach(uint32_t linear);
  uint8_t* reach_word(uint32_t linear);
  void run_retraces();
  ChangedLines changed_lines();

  Host& host_;
  std::unique_ptr<MachineState> state_;
  Bus bus_;
  std::vector<std::unique_ptr<Device>> devices_;
  Dos* dos_ = nullptr;
  uint64_t next_retrace_ns_ = 0;
  uint64_t start_ns_ = 0;
  uint64_t other_ns_ = 0;
  uint64_t counted_accesses_ = 0;  // port accesses and interrupts
  bool screen_changed_ = true;
  bool blink_hidden_shown_ = false;  // the blinking phase of the last frame that changed
  bool screen_touched_ = false;
  bool tracing_ = false;
};

// Base of the devices the machine is assembled from; each claims its windows,
// ports and vectors on the bus in its constructor.
class Device {
 public:
  virtual ~Device() = default;
};

}  // namespace pc98
