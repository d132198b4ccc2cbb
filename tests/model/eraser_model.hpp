// A model of the eraser, written from its description and sharing no code
// with it: from the command line, the pattern file and the graphics memory
// before the run, it works out the trace lines the eraser makes (with each
// retrace wait as one "wait" line: how often a wait reads the status port
// is the machine's timing, not the eraser's), what it writes on standard
// output, and the graphics memory after every step.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace model {

struct EraserTexts {
  std::string usage;                  // the eight lines, as the eraser writes them
  std::string not_found_before, not_found_after;  // around the file name
};

struct EraserRun {
  std::vector<std::string> arguments;      // after the program's name
  std::optional<std::string> pattern_file;  // the bytes of the file that the name leads to, if any
  bool colour256 = false;
  std::vector<uint8_t> memory;  // the draw page's four planes one after the other, or the packed picture
  // Called with the memory after each step that is followed by a wait.
  std::function<void(const std::vector<uint8_t>&)> after_step;
};

struct EraserOutcome {
  std::string out;
  std::vector<std::string> trace;  // "wait" for each retrace waited for
  std::vector<uint8_t> memory;     // at the end
};

EraserOutcome run_eraser_model(const EraserRun& run, const EraserTexts& texts);

// The trace as the model writes it: each run of status-port reads that
// waits for one retrace (the bit set or not, then clear, then set) as "wait".
// A run that is not made of whole waits stays as its lines.
std::vector<std::string> waits_collapsed(const std::vector<std::string>& trace);

}  // namespace model
