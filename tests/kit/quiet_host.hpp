// The least a host can be: it types the queued lines at the console, then
// ends the input, drops everything the machine hands out, and has no mouse
// and no disk (kit/disk_host.hpp adds the disk).
#pragma once
#include <deque>
#include <optional>
#include <string>

#include "pc98/host.hpp"

namespace testing_support {

class QuietHost : public pc98::Host {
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
  std::unique_ptr<pc98::HostFile> open_file(std::string_view) override { return nullptr; }
  std::unique_ptr<pc98::HostFile> create_file(std::string_view) override { return nullptr; }
  std::string host_file_name(std::string_view dos_name) override { return std::string(dos_name); }
  bool tracing() const override { return false; }
  void trace(std::string_view) override {}

  std::deque<pc98::ConsoleLine> typed;  // whole lines, {"text"}, or parts of longer ones, {"text", true}
};

}  // namespace testing_support
