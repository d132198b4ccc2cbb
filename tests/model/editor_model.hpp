// A model of the pattern editor, written from its description and sharing no
// code with it: from the mouse readings a session's script gives, the
// command line and what is typed, it works out what the editor must do,
// trace line by trace line (ports, the CRT BIOS and mouse driver calls with
// their results), byte by byte on standard output, and the pattern file it
// saves. The differential test runs random sessions through velca and holds
// the two to each other.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace model {

// One stretch of a mouse script: the reading that its next `reads` reads return.
struct MouseStep {
  int x = 320, y = 200;
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  int reads = 1;
};

// The texts of the editor that the model needs, as the editor writes them
// (Shift JIS, "\n" already CR LF); the test takes them from the golden cases.
struct EditorTexts {
  std::string cancel_ending;  // after the cancel: the two lines, from "\033[2J" on
  std::string prompt;         // the name prompt, from "\033[>5l\033[2J" to the typed name
};

struct EditorSession {
  std::vector<MouseStep> steps;
  std::vector<std::string> arguments;  // after the program's name, as DOS split them
  std::string typed;                   // standard input, as the program reads it
};

struct EditorOutcome {
  int status = 0;  // 0, or 124 when the script ran out while the editor read the mouse
  std::string out;
  std::vector<std::string> trace;
  std::optional<std::string> file_name;  // the pattern file saved, and its bytes
  std::string file_bytes;
};

EditorOutcome run_editor_model(const EditorSession& session, const EditorTexts& texts);

// The script text for the steps, in the commands velca's mouse scripts take.
std::string mouse_script(const std::vector<MouseStep>& steps);

}  // namespace model
