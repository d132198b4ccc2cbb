// The machine's host with a window: the monitor's picture at each retrace,
// the window's mouse as the mouse driver's, the keyboard line typed into the
// window, the bell as a beep. The window opens at the program's first touch
// of the screen; until then, and when no window can open, it is the headless
// host. Closing the window switches the machine off.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "headless/pacer.hpp"
#include "pc98/host.hpp"
#include "window/sdl_window.hpp"
#include "window/window.hpp"
#include "window/window_bell.hpp"
#include "window/window_keys.hpp"
#include "media/gif_recorder.hpp"
#include "interactive/typed_keys.hpp"
#include "interactive/picture_layout.hpp"
#include "interactive/pointer_mouse.hpp"

namespace frontend {

// What the window does not handle itself goes to the headless host.
class WindowHost : public pc98::ForwardingHost<WindowedHost> {
 public:
  // With a headless host of its own, made from options.headless.
  explicit WindowHost(const WindowHostOptions& options);
  // Acting as `headless`, which it borrows, until the window opens (what the
  // window module makes, for a run whose headless part has already begun).
  WindowHost(const WindowHostOptions& options, HeadlessHost& headless);

  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) override;
  void pace(uint64_t now_ns) override;
  void screen_touched() override;
  void bell() override;
  std::optional<pc98::ConsoleLine> typed_console_line(pc98::LineEcho& echo) override;
  bool mouse_present() override;
  pc98::MouseReading read_mouse() override;

  // Opens the window unless it is open or has failed; says whether one is open.
  bool open() override;
  const std::string& open_error() const override { return open_error_; }
  bool is_open() const override { return window_ != nullptr; }
  uint32_t window_id() const { return window_ ? window_->id() : 0; }
  // Shows the state until the user closes the open window.
  void hold(const pc98::MachineState& state) override;
  void follow(const std::function<const pc98::MachineState*()>& latest) override;
  void run_ended(const pc98::MachineState& end) override;

 private:
  pc98::Host& target() override { return headless_; }
  const pc98::Host& target() const override { return headless_; }
  void handle(const SDL_Event& event);
  // Handles what has arrived, or waits up to timeout_ms for something first.
  void take_events(int timeout_ms = 0);
  void stop_if_closed() const;
  // The window's own keys.
  void act_on(WindowKey key);
  void take_screenshot();
  void toggle_recording();
  void stop_recording(const pc98::MachineState& end);
  void wait_while_paused();

  WindowHostOptions options_;
  std::unique_ptr<HeadlessHost> own_headless_;  // when not borrowed
  HeadlessHost& headless_;
  bool open_tried_ = false;
  std::string open_error_;
  std::unique_ptr<SdlWindow> window_;
  WindowBell bell_;
  RealTimePacer pacer_;
  PointerMouse mouse_;
  TypedKeys keys_;  // typed ahead of the line input
  const pc98::MachineState* shown_ = nullptr;  // the machine's state, as the last frame handed it over
  bool closed_ = false;
  bool paused_ = false;
  std::optional<GifRecorder> recording_;  // started and stopped with its key
  std::filesystem::path recording_path_;
};

}  // namespace frontend
