// Running one program on the machine kept in a state file.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/monitor_shape.hpp"
#include "media/recording_frames.hpp"
#include "interactive/picture_layout.hpp"
#include "run/timed_screenshots.hpp"

namespace frontend {

struct RunOptions {
  std::filesystem::path state_path;
  std::optional<bool> real_time;  // none: real time in a window, virtual time without one
  std::optional<std::filesystem::path> trace_path;
  std::optional<std::filesystem::path> mouse_script;  // none: the window's mouse, or no driver without a window
  bool no_mouse = false;                                // no mouse driver even in a window
  bool window = false;      // a window when the environment names a display (opened at the first screen access)
  PictureLook look;          // its aspect also shapes the recording and the screenshot
  bool hold = false;        // the window stays open after the program ends, until the user closes it
  std::optional<std::filesystem::path> screenshot_path;  // what the monitor shows at the end, as PNG
  std::vector<TimedScreenshot> timed_screenshots;         // and at moments during the run
  RecordingWriter recording;  // what it showed during the run; none: nothing is recorded
  std::optional<std::filesystem::path> recording_path;  // where `recording` writes
  // A program entry not in the installed list (the demo's); `program` is then only its name.
  int (*entry)(int argc, char* argv[]) = nullptr;
  std::string program;
  std::vector<std::string> arguments;  // the program's own command line, in the user's encoding
  bool raw_bytes = false;  // arguments and standard input are Shift JIS already: handed over unconverted
  // Folders where a file the program reads and the current folder lacks is
  // looked for, before the bundled patterns (velca run --append DIR).
  std::vector<std::filesystem::path> append;
};

// Converts the arguments to Shift JIS (a character without a Shift JIS form
// is refused before anything else happens), locks and loads the state (a
// missing file is a freshly booted machine), runs the program to its end, saves the state and returns the program's exit
// status. A run that cannot start or finish (an argument or input line with
// no Shift JIS form, a bad or busy state, an unknown program, a malformed mouse script, a trace, recording or screenshot that
// cannot be written, a timed screenshot whose moment the run never reached)
// throws Failure of the machine kind; a run stopped from outside throws,
// after the state is saved, Failure of the window_closed or script_ended kind.
int run_program(const RunOptions& options);

}  // namespace frontend
