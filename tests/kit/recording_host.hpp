// A host for tests: keeps what the machine hands out (trace lines, console
// bytes, frames) so that a test can look at it afterwards; its programs
// reach the disk.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "headless/host_files.hpp"
#include "pc98/boot.hpp"
#include "pc98/host.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"

namespace testing_support {

class RecordingHost : public frontend::DiskHost {
 public:
  void frame(const pc98::MachineState&, pc98::FrameReason) override { ++frames; }
  void console_output(std::span<const uint8_t> bytes) override { console.append(bytes.begin(), bytes.end()); }
  bool tracing() const override { return trace_enabled; }
  void trace(std::string_view line) override { trace_lines.emplace_back(line); }

  bool trace_enabled = false;
  int frames = 0;
  std::string console;
  std::vector<std::string> trace_lines;
};

// A freshly booted machine bound for the platform calls, with its host.
struct BoundMachine {
  explicit BoundMachine(pc98::ColourMode mode = pc98::ColourMode::colour16, bool trace = false)
      : host(make_host(trace)), machine(*host, *pc98::boot_state(mode)), binding(machine) {}

  static std::unique_ptr<RecordingHost> make_host(bool trace) {
    auto made = std::make_unique<RecordingHost>();
    made->trace_enabled = trace;
    return made;
  }

  pc98::MachineState& state() { return machine.state(); }

  std::unique_ptr<RecordingHost> host;
  pc98::Machine machine;
  pc98::MachineBinding binding;
};

}  // namespace testing_support
