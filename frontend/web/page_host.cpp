#include "web/page_host.hpp"

#include <emscripten.h>

#include "interactive/line_editor.hpp"
#include "interactive/picture_layout.hpp"
#include "pc98/machine.hpp"
#include "pc98/monitor.hpp"
#include "text/host_text.hpp"
#include "text/text_font_loader.hpp"
#include "web/page_events.hpp"

namespace frontend {
namespace {

constexpr int kKeyWaitMs = 20;

// The next queued event: its kind (or -1 when none is left) and its values:
// for the mouse, the point in the canvas, the canvas's drawn size and the
// button; for text, the UTF-8 characters.
EM_JS(int, page_next_event, (int* values, char* text, int text_capacity), {
  const event = Module.velcaEvents && Module.velcaEvents.shift();
  if (!event) return -1;
  HEAP32.set([event.x | 0, event.y | 0, event.width | 0, event.height | 0, event.button | 0], values >> 2);
  stringToUTF8(event.text || "", text, text_capacity);
  return event.kind;
});

// The picture, and the emulated time it shows (seconds since boot).
EM_JS(void, page_draw, (const uint8_t* rgba, int width, int height, double emulated_seconds), {
  Module.velcaDraw(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height, emulated_seconds);
});

EM_JS(void, page_bell, (), { Module.velcaBell(); });

EM_JS(void, page_input_spot, (int column, int row), { Module.velcaInputSpot(column, row); });

}  // namespace

PageHost::PageHost(const PageHostOptions& options)
    : options_(options), rgba_(static_cast<size_t>(pc98::kScreenPixels) * 4) {}

void PageHost::take_events() {
  int values[5];
  char text[64];
  for (int value; (value = page_next_event(values, text, sizeof text)) >= 0;) {
    const auto kind = static_cast<PageEvent>(value);
    switch (kind) {
      case PageEvent::move:
      case PageEvent::button_down:
      case PageEvent::button_up: {
        if (values[2] <= 0 || values[3] <= 0 || values[4] < 0 || values[4] > 1) break;  // no picture to point into
        const ScreenPoint at = screen_point(Rect{0, 0, values[2], values[3]}, values[0], values[1]);
        if (kind == PageEvent::move) mouse_.moved(at.x, at.y);
        else mouse_.button(values[4], kind == PageEvent::button_down, at.x, at.y);
        break;
      }
      case PageEvent::text: keys_.add(TypedKeys::characters, text); break;
      case PageEvent::backspace: keys_.add(TypedKeys::backspace); break;
      case PageEvent::enter: keys_.add(TypedKeys::enter); break;
      case PageEvent::end_of_input: keys_.add(TypedKeys::end_of_input); break;
      case PageEvent::stop: stopped_ = true; break;
    }
  }
  if (stopped_) throw pc98::MachineStop(kExitPageStopped, "stopped in the page");
}

void PageHost::show(const pc98::MachineState& state) {
  if (shown_ && pc98::same_picture(*shown_, state)) return;
  std::vector<pc98::Rgb> pixels(pc98::kScreenPixels);
  pc98::render_screen(state, text_font(), pc98::ScreenPixels(pixels.data(), pc98::kScreenPixels));
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgba_[i * 4] = pixels[i].red;
    rgba_[i * 4 + 1] = pixels[i].green;
    rgba_[i * 4 + 2] = pixels[i].blue;
    rgba_[i * 4 + 3] = 0xFF;
  }
  page_draw(rgba_.data(), pc98::kScreenWidth, pc98::kScreenHeight, static_cast<double>(state.clock.now_ns) / 1e9);
  if (shown_) *shown_ = state;
  else shown_ = std::make_unique<pc98::MachineState>(state);
}

void PageHost::frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) {
  if (options_.on_frame) options_.on_frame(state, changed);
  latest_ = &state;
  show(state);  // also unchanged frames: blinking text changes with time
  take_events();
}

void PageHost::pace(uint64_t now_ns) {
  if (options_.real_time) pacer_.pace(now_ns);
  else emscripten_sleep(0);  // the page still gets its turn
  take_events();
}

void PageHost::bell() { page_bell(); }

std::string PageHost::host_file_name(std::string_view dos_name) { return frontend::host_file_name(dos_name); }

pc98::MouseReading PageHost::read_mouse() {
  take_events();
  return mouse_.read();
}

std::optional<pc98::ConsoleLine> PageHost::typed_console_line(pc98::LineEcho& echo) {
  // No retrace comes while the program waits for the line: show what it wrote last (the prompt).
  if (latest_) {
    show(*latest_);
    page_input_spot(latest_->console.cursor_column, latest_->console.cursor_row);
  }
  LineEditor editor(echo);
  std::optional<std::string> line;
  while (!line) {
    const bool changed = keys_.take_into(editor, line, [this] { bell(); });
    if (changed && latest_) show(*latest_);
    if (!line) {
      emscripten_sleep(kKeyWaitMs);
      take_events();
    }
  }
  pacer_.restart();  // the machine stood still while the user typed
  return pc98::ConsoleLine{std::move(*line)};
}

}  // namespace frontend
