// Runs wipemake in-process on a fresh machine with a scripted mouse and typed
// lines, in a scratch directory, and keeps what it left behind.
#pragma once
#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "editor/wipemake.hpp"
#include "headless/mouse_script.hpp"
#include "kit/command.hpp"
#include "kit/recording_host.hpp"

namespace editor_testing {

// Pixel in the middle of grid square (column, row).
inline std::string square(int column, int row) {
  return std::to_string(24 + 16 * column) + " " + std::to_string(56 + 16 * row);
}
inline std::string click_square(int column, int row) { return "click " + square(column, row) + "\n"; }

// Clicks every square in index order: whatever is still empty gets the next
// numbers until the 255th ends the editing.
inline std::string click_all_squares() {
  std::string script;
  for (int i = 0; i < 256; ++i) script += click_square(i % 16, i / 16);
  return script;
}

class ScriptedHost : public testing_support::RecordingHost {
 public:
  explicit ScriptedHost(const std::string& script) : player_(frontend::parse_mouse_script(script, "test script")) {}
  bool mouse_present() override { return true; }
  pc98::MouseReading read_mouse() override { return player_.next_read(); }
  std::optional<std::string> console_line() override {
    if (typed.empty()) return std::nullopt;
    std::string line = typed.front();
    typed.pop_front();
    return line;
  }
  std::deque<std::string> typed;

 private:
  frontend::MouseScriptPlayer player_;
};

struct SessionResult {
  int status = -1;        // exit code, or the stop's status when the script ran out
  std::string console;    // what went to standard output
  std::vector<unsigned char> saved;  // the file "pat.wpt", empty when none was written
  bool saved_exists = false;
  std::vector<std::string> files;  // every file the session left in its directory, sorted
  std::unique_ptr<pc98::MachineState> final_state;
};

inline int last_flag(const std::string& console) {
  const size_t at = console.rfind("flag=");
  return at == std::string::npos ? -1 : std::stoi(console.substr(at + 5));
}

inline SessionResult run_session(const std::string& script, std::vector<std::string> arguments = {"pat"},
                                 std::deque<std::string> typed = {}) {
  testing_support::ScratchDirectory scratch("editor");
  ScriptedHost scripted(script);
  scripted.typed = std::move(typed);
  auto machine = std::make_unique<pc98::Machine>(scripted, *pc98::boot_state(pc98::ColourMode::colour16));
  pc98::MachineBinding binding(*machine);
  std::vector<std::string> words = {"wipemake"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  SessionResult result;
  try {
    result.status = wipemake_main(static_cast<int>(words.size()), argv.data());
  } catch (const pc98::MachineStop& stop) {
    result.status = stop.exit_status();
  }
  result.console = scripted.console;
  std::ifstream saved("pat.wpt", std::ios::binary);
  result.saved_exists = saved.good();
  result.saved.assign(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>());
  for (const auto& entry : std::filesystem::directory_iterator(".")) result.files.push_back(entry.path().filename());
  std::sort(result.files.begin(), result.files.end());
  result.final_state = std::make_unique<pc98::MachineState>(machine->state());
  return result;
}

// The file of a session that numbered the squares in index order 0-254.
inline std::vector<unsigned char> identity_pattern() {
  std::vector<unsigned char> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(i);
  return bytes;
}

// The code stored in text cell (column, row).
inline uint16_t text_cell(const pc98::MachineState& state, int column, int row) {
  const int offset = row * 160 + column * 2;
  return static_cast<uint16_t>(state.text.codes[offset] | state.text.codes[offset + 1] << 8);
}

}  // namespace editor_testing
