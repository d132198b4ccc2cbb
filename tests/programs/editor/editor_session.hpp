// Runs wipemake in-process on a fresh machine with a scripted mouse and typed
// lines, in a scratch directory, and keeps what it left behind.
#pragma once
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/wipemake.hpp"
#include "headless/mouse_script.hpp"
#include "kit/argv.hpp"
#include "kit/clicks.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"
#include "kit/disk_host.hpp"
#include "kit/recording_host.hpp"

namespace editor_testing {

using testing_support::click_every_square;
using testing_support::click_square;
using testing_support::square;

class ScriptedHost : public testing_support::OnDisk<testing_support::RecordingHost> {
 public:
  explicit ScriptedHost(const std::string& script) : player_(frontend::parse_mouse_script(script, "test script")) {}
  bool mouse_present() override { return true; }
  pc98::MouseReading read_mouse() override { return player_.next_read(); }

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
  testing_support::BoundMachine<ScriptedHost> m(pc98::ColourMode::colour16, script);
  for (std::string& line : typed) m.host.typed.push_back({std::move(line)});
  arguments.insert(arguments.begin(), "wipemake");
  testing_support::Argv argv(std::move(arguments));
  SessionResult result;
  try {
    result.status = wipemake_main(argv.argc(), argv.argv());
  } catch (const pc98::MachineStop& stop) {
    result.status = stop.exit_status();
  }
  result.console = m.host.console;
  result.saved_exists = std::filesystem::exists("pat.wpt");
  const std::string saved = testing_support::read_file("pat.wpt");
  result.saved.assign(saved.begin(), saved.end());
  result.files = testing_support::files_in(".");
  result.final_state = std::make_unique<pc98::MachineState>(m.state());
  return result;
}

// The file of a session that numbered the squares in index order 0-254.
inline std::vector<unsigned char> identity_pattern() {
  const std::string bytes = testing_support::ascending_pattern();
  return {bytes.begin(), bytes.end()};
}

// The code stored in text cell (column, row).
inline uint16_t text_cell(const pc98::MachineState& state, int column, int row) {
  const int offset = row * 160 + column * 2;
  return static_cast<uint16_t>(state.text.codes[offset] | state.text.codes[offset + 1] << 8);
}

}  // namespace editor_testing
