// The machine's host without a window: console bytes to standard output,
// keyboard lines from standard input (in the user's encoding, given to the
// programs in Shift JIS), files from the disk under their names in the user's
// encoding, the mouse from a script, trace lines to a file, and the clock
// either free-running (virtual time) or held to the wall clock.
#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "headless/console_mirror.hpp"
#include "headless/host_files.hpp"
#include "headless/mouse_script.hpp"
#include "headless/pacer.hpp"
#include "pc98/host.hpp"

namespace frontend {

struct HeadlessOptions {
  bool real_time = false;
  bool raw_bytes = false;      // standard input is Shift JIS already: handed over unconverted
  std::FILE* trace = nullptr;  // where trace lines go, or none
  MouseScriptPlayer* mouse = nullptr;  // the scripted mouse, or none: no mouse driver
  std::function<void(const pc98::MachineState&, const pc98::ChangedLines&)> on_frame;  // watches each frame, or none
  std::vector<std::filesystem::path> data_path;  // where a file to read that is not here is looked for (host_files)
  std::filesystem::path state_path;              // the machine's state, which no file the program creates replaces
};

class HeadlessHost : public DiskHost {
 public:
  explicit HeadlessHost(const HeadlessOptions& options);

  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override {
    if (options_.on_frame) options_.on_frame(state, changed);
  }
  void pace(uint64_t now_ns) override;
  void screen_touched() override {}  // no window to open
  void console_output(std::span<const uint8_t> bytes) override { mirror_.write(bytes); }
  void bell() override {}  // nothing to ring
  std::optional<pc98::ConsoleLine> console_line() override;
  // Whole lines: the console echoes each once it has been handed over.
  std::optional<pc98::ConsoleLine> typed_console_line(pc98::LineEcho&) override { return console_line(); }
  bool mouse_present() override { return options_.mouse != nullptr; }
  pc98::MouseReading read_mouse() override { return options_.mouse->next_read(); }
  std::string host_file_name(std::string_view dos_name) override;
  bool tracing() const override { return options_.trace != nullptr; }
  void trace(std::string_view line) override;

  ConsoleMirror& mirror() { return mirror_; }

 private:
  HeadlessOptions options_;
  ConsoleMirror mirror_;
  RealTimePacer pacer_;
  int lines_read_ = 0;
  size_t bytes_read_ = 0;
  bool line_goes_on_ = false;  // the last part handed over was not the end of its line
};

}  // namespace frontend
