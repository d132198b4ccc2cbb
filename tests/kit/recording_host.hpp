// A host for tests: keeps what the machine hands out (trace lines, console
// bytes, frames) so that a test can look at it afterwards.
#pragma once
#include <string>
#include <vector>

#include "kit/bound_machine.hpp"
#include "kit/quiet_host.hpp"

namespace testing_support {

class RecordingHost : public QuietHost {
 public:
  explicit RecordingHost(bool trace = false) : trace_enabled(trace) {}
  void frame(const pc98::MachineState&, const pc98::ChangedLines& lines) override {
    ++frames;
    changed.push_back(lines);
  }
  void console_output(std::span<const uint8_t> bytes) override { console.append(bytes.begin(), bytes.end()); }
  bool tracing() const override { return trace_enabled; }
  void trace(std::string_view line) override { trace_lines.emplace_back(line); }

  bool trace_enabled = false;
  int frames = 0;
  std::vector<pc98::ChangedLines> changed;  // what each frame said may have changed
  std::string console;
  std::vector<std::string> trace_lines;
};

// A freshly booted machine whose host records; `RecordingMachine m(mode, true)` traces.
using RecordingMachine = BoundMachine<RecordingHost>;

}  // namespace testing_support
