// A scripted mouse for headless runs, so that a whole session with the mouse
// replays the same way every time. One command a line, '#' starts a comment:
//   move X Y          the pointer goes to pixel (X, Y)
//   down left|right   a button goes down
//   up left|right     a button comes up
//   reads N           the state built so far answers the next N reads (N >= 1)
//   click X Y [left|right]   move X Y, down B, reads 1, up B, reads 1
// Before the first move the pointer stands at the centre of the screen.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pc98/host.hpp"

namespace frontend {

// One stretch of the script: the reading that the next `reads` reads return.
struct MouseScriptStep {
  pc98::MouseReading reading;
  uint64_t reads = 0;
};

// The whole script, checked line by line; source_name heads the messages.
std::vector<MouseScriptStep> parse_mouse_script(std::string_view text, const std::string& source_name);
std::vector<MouseScriptStep> load_mouse_script(const std::filesystem::path& path);

// Hands out the script's reads in order. A read after the last one ends the
// run (pc98::MachineStop with the status of FailureKind::script_ended).
class MouseScriptPlayer {
 public:
  explicit MouseScriptPlayer(std::vector<MouseScriptStep> steps) : steps_(std::move(steps)) {}
  pc98::MouseReading next_read();

 private:
  std::vector<MouseScriptStep> steps_;
  size_t step_ = 0;
  uint64_t reads_taken_ = 0;  // of the current step
};

}  // namespace frontend
