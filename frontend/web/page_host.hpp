// The machine's host in a web page: the monitor's picture on the page's
// canvas at each retrace, the page's mouse as the mouse driver's, the line
// typed on the page's keyboard (an input method included), the bell through
// the page's audio, files in the page's file system under their names in
// UTF-8. What the programs write to standard output is on the machine's text
// screen, as in the window. Waiting hands the browser its turn (Asyncify), so the
// programs' own busy loops run unchanged in real time. The page's input reaches
// the host only as a queue (Module.velcaEvents) that it takes at each retrace,
// wait and mouse read: a call into the module while it sleeps would take over
// the sleeping call.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "headless/host_files.hpp"
#include "headless/pacer.hpp"
#include "interactive/typed_keys.hpp"
#include "interactive/pointer_mouse.hpp"
#include "pc98/host.hpp"

namespace frontend {

// Exit status of a program that the page stopped (its Stop button, or the page closing).
inline constexpr int kExitPageStopped = 130;

struct PageHostOptions {
  bool real_time = true;  // false: the emulated clock runs as fast as it can
  std::function<void(const pc98::MachineState&, const pc98::ChangedLines&)> on_frame;  // watches each frame, or none
};

class PageHost : public DiskHost {
 public:
  explicit PageHost(const PageHostOptions& options);

  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override;
  void pace(uint64_t now_ns) override;
  void screen_touched() override {}  // the canvas is always there
  // Standard output is on the machine's text screen, as the programs wrote it.
  void console_output(std::span<const uint8_t>) override {}
  void bell() override;
  // The page's keys are typed onto the machine's screen only (typed_console_line).
  std::optional<pc98::ConsoleLine> console_line() override { return std::nullopt; }
  std::optional<pc98::ConsoleLine> typed_console_line(pc98::LineEcho& echo) override;
  bool mouse_present() override { return true; }
  pc98::MouseReading read_mouse() override;
  std::string host_file_name(std::string_view dos_name) override;
  bool tracing() const override { return false; }
  void trace(std::string_view) override {}

  // Draws the state on the canvas unless it shows what is already there.
  void show(const pc98::MachineState& state);

 private:
  // Takes what the page queued (mouse, keys, a stop) since the last call.
  void take_events();

  PageHostOptions options_;
  RealTimePacer pacer_;
  PointerMouse mouse_;
  TypedKeys keys_;
  bool stopped_ = false;
  std::vector<uint8_t> rgba_;
  std::unique_ptr<pc98::MachineState> shown_;  // what the canvas was drawn from
  const pc98::MachineState* latest_ = nullptr;  // the machine as the last frame handed it over
};

}  // namespace frontend
