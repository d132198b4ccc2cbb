// The least a host can be: it types the queued lines at the console, then
// ends the input, drops everything the machine hands out, has no mouse and
// lets the programs reach the disk.
#pragma once
#include <deque>
#include <optional>
#include <string>

#include "headless/host_files.hpp"

namespace testing_support {

class QuietHost : public frontend::DiskHost {
 public:
  void frame(const pc98::MachineState&, const pc98::ChangedLines&) override {}
  void pace(uint64_t) override {}
  void screen_touched() override {}
  void console_output(std::span<const uint8_t>) override {}
  void bell() override {}
  std::optional<pc98::ConsoleLine> console_line() override {
    if (typed.empty()) return std::nullopt;
    pc98::ConsoleLine line = std::move(typed.front());
    typed.pop_front();
    return line;
  }
  std::optional<pc98::ConsoleLine> typed_console_line(pc98::LineEcho&) override { return console_line(); }
  bool mouse_present() override { return false; }
  pc98::MouseReading read_mouse() override { return {}; }
  std::string host_file_name(std::string_view dos_name) override { return std::string(dos_name); }
  bool tracing() const override { return false; }
  void trace(std::string_view) override {}

  std::deque<pc98::ConsoleLine> typed;  // whole lines, {"text"}, or parts of longer ones, {"text", true}
};

}  // namespace testing_support
