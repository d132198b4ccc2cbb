#include "window/window_host.hpp"

#include "window/capture_file.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "interactive/line_editor.hpp"
#include "media/screenshot.hpp"
#include "pc98/machine.hpp"

namespace frontend {
namespace {

constexpr int kIdleWaitMs = 100;

}  // namespace

WindowHost::WindowHost(const WindowHostOptions& options)
    : options_(options), own_headless_(std::make_unique<HeadlessHost>(options.headless)), headless_(*own_headless_) {}

WindowHost::WindowHost(const WindowHostOptions& options, HeadlessHost& headless)
    : options_(options), headless_(headless) {}

bool WindowHost::open() {
  if (open_tried_) return window_ != nullptr;
  open_tried_ = true;
  try {
    window_ = std::make_unique<SdlWindow>(options_.title, options_.look);
  } catch (const Failure& error) {
    open_error_ = error.what();
    return false;
  }
  // The window is the screen now; a pipe still gets every byte.
  if (headless_.mirror().to_terminal()) headless_.mirror().set_enabled(false);
  pacer_.restart();
  return true;
}

void WindowHost::screen_touched() {
  if (!open()) report_notice(open_error_ + "; running without a window");
}

void WindowHost::stop_if_closed() const {
  if (closed_) throw pc98::MachineStop(exit_status(FailureKind::window_closed), "the window was closed");
}

void WindowHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        window_->present();
      break;
    case SDL_MOUSEMOTION: {
      const ScreenPoint at = screen_point(window_->picture(), event.motion.x, event.motion.y);
      mouse_.moved(at.x, at.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
        const ScreenPoint at = screen_point(window_->picture(), event.button.x, event.button.y);
        mouse_.button(event.button.button == SDL_BUTTON_LEFT ? 0 : 1, event.type == SDL_MOUSEBUTTONDOWN, at.x, at.y);
      }
      break;
    case SDL_TEXTINPUT:
      keys_.add(TypedKeys::characters, event.text.text);
      break;
    case SDL_KEYDOWN: {
      if (const WindowKey own = window_key(event.key.keysym); own != WindowKey::none) {
        if (!event.key.repeat) act_on(own);
        break;
      }
      const SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_BACKSPACE) keys_.add(TypedKeys::backspace);
      else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) keys_.add(TypedKeys::enter);
      else if (key == SDLK_z && (event.key.keysym.mod & KMOD_CTRL)) keys_.add(TypedKeys::end_of_input);
      break;
    }
    default:
      break;
  }
}

void WindowHost::take_events(int timeout_ms) {
  SDL_Event event;
  if (timeout_ms > 0 && SDL_WaitEventTimeout(&event, timeout_ms)) handle(event);
  while (SDL_PollEvent(&event)) handle(event);
  window_->tick();
  bell_.tick();
}

void WindowHost::frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) {
  headless_.frame(state, changed);
  shown_ = &state;
  if (!window_) return;
  if (recording_) {
    try {
      recording_->frame(state, changed);
    } catch (const std::exception& error) {
      report_notice(std::string("recording stopped: ") + error.what());
      recording_.reset();
    }
  }
  window_->show(state);  // also unchanged frames: blinking text changes with time
  take_events();
  wait_while_paused();
  stop_if_closed();
}

void WindowHost::act_on(WindowKey key) {
  switch (key) {
    case WindowKey::screenshot: return take_screenshot();
    case WindowKey::record: return toggle_recording();
    case WindowKey::full_screen: return window_->toggle_full_screen();
    case WindowKey::pause:
      paused_ = !paused_;
      return window_->set_paused(paused_);
    case WindowKey::none: return;
  }
}

void WindowHost::take_screenshot() {
  if (!shown_) return;
  try {
    const std::filesystem::path folder = capture_folder();
    make_output_folder(folder);
    const std::filesystem::path path = next_numbered_file(folder, options_.capture_stem, ".png");
    write_screenshot(*shown_, path);
    report_info("screenshot written: " + path.string());
  } catch (const std::exception& error) {
    report_notice(std::string("no screenshot: ") + error.what());
  }
}

void WindowHost::toggle_recording() {
  if (!shown_) return;
  if (recording_) return stop_recording(*shown_);
  try {
    const std::filesystem::path folder = capture_folder();
    make_output_folder(folder);
    recording_path_ = next_numbered_file(folder, options_.capture_stem, ".gif");
    recording_.emplace(recording_path_, *shown_, GifRecorderOptions{});
    report_info("recording into " + recording_path_.string() + " (F9 stops)");
  } catch (const std::exception& error) {
    report_notice(std::string("no recording: ") + error.what());
  }
}

void WindowHost::stop_recording(const pc98::MachineState& end) {
  try {
    recording_->finish(end);
    report_info("recording written: " + recording_path_.string());
  } catch (const std::exception& error) {
    report_notice(std::string("recording failed: ") + error.what());
  }
  recording_.reset();
}

// Holds the machine where it is: no frame returns until the user goes on or closes the window.
void WindowHost::wait_while_paused() {
  if (!paused_) return;
  while (paused_ && !closed_) take_events(kIdleWaitMs);
  pacer_.restart();
}

void WindowHost::run_ended(const pc98::MachineState& end) {
  shown_ = &end;
  if (recording_) stop_recording(end);
}

void WindowHost::pace(uint64_t now_ns) {
  if (!window_ || !options_.real_time) return headless_.pace(now_ns);
  headless_.mirror().flush();
  pacer_.pace(now_ns);
}

void WindowHost::bell() {
  if (!window_) return headless_.bell();
  if (!bell_.ring()) window_->flash();
}

bool WindowHost::mouse_present() {
  if (options_.headless.mouse) return true;
  return options_.window_mouse && window_;
}

pc98::MouseReading WindowHost::read_mouse() {
  if (options_.headless.mouse) return headless_.read_mouse();
  take_events();
  stop_if_closed();
  return mouse_.read();
}

std::optional<pc98::ConsoleLine> WindowHost::typed_console_line(pc98::LineEcho& echo) {
  if (!window_) return headless_.console_line();
  headless_.mirror().flush();  // a pipe has the prompt while the user types
  // No retrace comes while the program waits for the line: show what it wrote last (the prompt).
  if (shown_) {
    window_->show(*shown_);
    window_->set_input_spot(shown_->console.cursor_column, shown_->console.cursor_row);
  }
  LineEditor editor(echo);
  std::optional<std::string> line;
  while (!line) {
    const bool changed = keys_.take_into(editor, line, [this] { bell(); });
    if (changed && shown_) window_->show(*shown_);
    if (!line) take_events(kIdleWaitMs);
    stop_if_closed();
  }
  pacer_.restart();  // the machine stood still while the user typed
  return pc98::ConsoleLine{std::move(*line)};
}

void WindowHost::hold(const pc98::MachineState& state) {
  follow([&state, first = true]() mutable -> const pc98::MachineState* {
    const bool shown_yet = !first;
    first = false;
    return shown_yet ? nullptr : &state;
  });
}

void WindowHost::follow(const std::function<const pc98::MachineState*()>& latest) {
  if (!window_) return;
  while (!closed_) {
    if (const pc98::MachineState* state = latest()) {
      shown_ = state;
      window_->show(*state);
    }
    take_events(kIdleWaitMs);
  }
  if (recording_) stop_recording(*shown_);
}

}  // namespace frontend
