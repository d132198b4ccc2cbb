// A booted machine bound for the library's calls, whose host records trace
// lines together with the number of retraces begun when each was written, and
// hands out a list of mouse readings (a driver is resident when the list is given).
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "kit/recording_host.hpp"

namespace screen_testing {

class ScreenHost : public testing_support::RecordingHost {
 public:
  ScreenHost(bool trace, std::optional<std::deque<pc98::MouseReading>> readings)
      : RecordingHost(trace), mouse(std::move(readings)) {}
  void trace(std::string_view line) override {
    RecordingHost::trace(line);
    frame_of_line.push_back(frames);
  }
  bool mouse_present() override { return mouse.has_value(); }
  pc98::MouseReading read_mouse() override {
    ++mouse_reads;
    if (mouse->empty()) throw pc98::MachineStop(124, "the test ran out of mouse readings");
    const pc98::MouseReading reading = mouse->front();
    mouse->pop_front();
    return reading;
  }

  std::vector<int> frame_of_line;  // frames begun when trace_lines[i] was written
  std::optional<std::deque<pc98::MouseReading>> mouse;
  int mouse_reads = 0;
};

struct ScreenMachineOptions {
  bool trace = false;
  std::optional<std::deque<pc98::MouseReading>> mouse;
  uint64_t start_ns = 0;
};

struct ScreenMachine : testing_support::BoundMachine<ScreenHost> {
  using Options = ScreenMachineOptions;

  explicit ScreenMachine(const Options& options = Options())
      : BoundMachine(*start_state(options), options.trace, options.mouse) {}

  static std::unique_ptr<pc98::MachineState> start_state(const Options& options) {
    auto state = pc98::boot_state(pc98::ColourMode::colour16);
    state->clock.now_ns = options.start_ns;
    return state;
  }

  const std::vector<std::string>& trace() const { return host.trace_lines; }
};

}  // namespace screen_testing
