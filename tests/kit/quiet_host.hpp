// The least a host can be: it types the queued lines at the console, then
// ends the input, drops everything the machine hands out, and lets the
// programs reach the disk.
#pragma once
#include <deque>
#include <optional>
#include <string>

#include "headless/host_files.hpp"

namespace testing_support {

class QuietHost : public frontend::DiskHost {
 public:
  std::optional<pc98::ConsoleLine> console_line() override {
    if (typed.empty()) return std::nullopt;
    pc98::ConsoleLine line = std::move(typed.front());
    typed.pop_front();
    return line;
  }
  std::deque<pc98::ConsoleLine> typed;  // whole lines, {"text"}, or parts of longer ones, {"text", true}
};

}  // namespace testing_support
