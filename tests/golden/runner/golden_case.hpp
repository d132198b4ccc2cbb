// One program-level case, as a folder of inputs and expected outputs:
//   command            the program and its arguments, one line, split at blanks
//   boot               optional: 16 or 256, the colour mode of a freshly booted machine
//   mouse-script       optional: the scripted mouse (without it no driver is resident)
//   stdin              optional: what is typed at the keyboard
//   files/             optional: the files the working directory starts with
//   expected/status    the exit status; missing or empty in a new case, which a
//                      re-baseline of new cases fills in
//   expected/stdout    the bytes written to standard output
//   expected/stderr, expected/screen.png, expected/trace-head, expected/dump-WHAT
//                      optional: what is written to standard error, what the monitor
//                      shows at the end, the first lines of the trace, `velca dump WHAT`
//   expected/screen-at-WHEN.png
//                      optional, any number: what the monitor shows at WHEN during the
//                      run, as `velca run --screenshot-at WHEN=FILE` takes it (192: at
//                      the start of the run's 192nd retrace)
//   expected/files/    every file the run creates or changes, with its bytes
//   expected/fails     optional: why the run is known to differ (a fault not
//                      mended yet): the case passes while it differs, and fails
//                      once it matches, so that the file goes
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace golden {

struct GoldenCase {
  std::filesystem::path folder;
  std::vector<std::string> command;  // program first
  std::optional<int> boot_mode;
  bool mouse_script = false;
  bool standard_input = false;
  bool fresh = false;                          // no expected outputs yet
  std::optional<std::string> known_failure;   // why the run is known to differ
};

// Reads the inputs of the case in folder; throws std::runtime_error naming a
// file that is missing or malformed.
GoldenCase read_golden_case(const std::filesystem::path& folder);

// What one run of a case produced.
struct Outcome {
  int status = -1;
  std::string standard_output, standard_error;
  std::string trace;                           // the whole trace, when one was asked for
  // Each screen asked for, by its name in expected/ (screen.png,
  // screen-at-WHEN.png), and where the run wrote it.
  std::map<std::string, std::filesystem::path> screens;
  std::map<std::string, std::string> dumps;    // WHAT -> `velca dump WHAT`
  std::map<std::string, std::string> written;  // path in the working directory -> bytes
  std::vector<std::string> removed;            // files the working directory started with and lost
};

// Runs the case's program through velca in a fresh working directory under
// scratch, asking for the optional outputs that its expected/ folder holds.
Outcome run_golden_case(const GoldenCase& golden_case, const std::filesystem::path& velca,
                        const std::filesystem::path& scratch);

}  // namespace golden
