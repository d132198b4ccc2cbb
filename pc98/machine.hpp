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
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  MachineState& state() { return *state_; }
  const MachineState& state() const { return *state_; }
  Host& host() { return host_; }
  Bus& bus() { return bus_; }
  Dos& dos() { return *dos_; }

  // Accesses made by the running program: each costs emulated time.
  uint8_t read8(uint16_t segment, uint16_t offset) {
    begin_memory_access();
    const uint32_t linear = linear_address(segment, offset);
    if (const uint8_t* byte = bus_.direct(linear)) return *byte;
    return bus_.read8(linear);
  }
  uint16_t read16(uint16_t segment, uint16_t offset) {
    begin_memory_access();
    const uint32_t linear = linear_address(segment, offset);
    if (const uint8_t* bytes = bus_.direct_word(linear)) return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return bus_.read16(linear);
  }
  void write8(uint16_t segment, uint16_t offset, uint8_t value) {
    begin_memory_access();
    const uint32_t linear = linear_address(segment, offset);
    if (uint8_t* byte = bus_.direct(linear)) {
      *byte = value;
      screen_changed_ = true;
      return;
    }
    bus_.write8(linear, value);
  }
  void write16(uint16_t segment, uint16_t offset, uint16_t value) {
    begin_memory_access();
    const uint32_t linear = linear_address(segment, offset);
    if (uint8_t* bytes = bus_.direct_word(linear)) {
      bytes[0] = static_cast<uint8_t>(value);
      bytes[1] = static_cast<uint8_t>(value >> 8);
      screen_changed_ = true;
      return;
    }
    bus_.write16(linear, value);
  }
  uint8_t in(uint16_t port);
  void out(uint16_t port, uint8_t value);
  void interrupt(uint8_t number, Registers& registers);

  // Emulated time.
  uint64_t now_ns() const { return state_->clock.now_ns; }
  uint64_t retraces() const;
  void advance(uint64_t ns) {
    state_->clock.now_ns += ns;
    if (state_->clock.now_ns >= next_retrace_ns_) run_retraces();
  }
  // The program waits: the clock jumps to when_ns and the host may pace.
  void idle_until(uint64_t when_ns);
  // Serial number of the program's accesses; lets a device see that two
  // accesses followed each other directly (a polling loop).
  uint64_t access_serial() const { return access_serial_; }

  // Devices report that what the monitor shows may have changed.
  void screen_changed() { screen_changed_ = true; }

  bool tracing() const { return tracing_; }
  void trace(const std::string& line) { host_.trace(line); }

 private:
  void touch_screen() {
    if (!screen_touched_) first_screen_touch();
  }
  void first_screen_touch();
  void begin_memory_access() {
    touch_screen();
    ++access_serial_;
    advance(kCostMemoryAccessNs);
  }
  void run_retraces();

  Host& host_;
  std::unique_ptr<MachineState> state_;
  Bus bus_;
  std::vector<std::unique_ptr<Device>> devices_;
  Dos* dos_ = nullptr;
  uint64_t next_retrace_ns_ = 0;
  uint64_t access_serial_ = 0;
  bool screen_changed_ = true;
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
