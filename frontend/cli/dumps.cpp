#include "cli/dumps.hpp"

#include <cstdio>

#include "pc98/raster.hpp"

namespace frontend {
namespace {

std::string on_off(bool on) { return on ? "on" : "off"; }

}  // namespace

std::string dump_palette(const pc98::MachineState& state) {
  std::string out = "colour red green blue\n";
  for (int index = 0; index < 16; ++index) {
    const pc98::Rgb& c = state.graphics.palette16[index];
    char line[32];
    std::snprintf(line, sizeof line, "%6d %3d %5d %4d\n", index, c.red, c.green, c.blue);
    out += line;
  }
  return out;
}

std::string dump_registers(const pc98::MachineState& state) {
  const pc98::GraphicsState& g = state.graphics;
  const pc98::MouseState& m = state.mouse;
  std::string out;
  auto line = [&](const std::string& key, const std::string& value) { out += key + "=" + value + "\n"; };
  line("mode", g.colour256 ? "256" : "16");
  line("graphics", on_off(g.display_on));
  line("display_page", std::to_string(g.display_page));
  line("draw_page", std::to_string(g.draw_page));
  line("bank", std::to_string(g.bank_a8));
  line("access_mode", std::to_string(g.access_mode));
  line("frame", std::to_string(pc98::retraces_begun(state.clock.now_ns)));
  line("clock_us", std::to_string(state.clock.now_ns / 1000));
  line("cursor", on_off(state.console.cursor_shown));
  line("function_keys", on_off(state.console.function_keys_shown));
  line("cursor_position", std::to_string(state.console.cursor_row) + "," + std::to_string(state.console.cursor_column));
  line("bells", std::to_string(state.console.bells));
  line("mouse_x", std::to_string(m.x));
  line("mouse_y", std::to_string(m.y));
  line("mouse_buttons", std::to_string(m.buttons));
  line("pointer", m.pointer_shown ? "shown" : "hidden");
  line("mouse_limits", std::to_string(m.min_x) + "-" + std::to_string(m.max_x) + "," + std::to_string(m.min_y) + "-" +
                           std::to_string(m.max_y));
  return out;
}

std::string dump_planes(const pc98::MachineState& state, int page) {
  std::string out;
  for (const auto& plane : state.graphics.planes[page])
    out.append(reinterpret_cast<const char*>(plane.data()), pc98::kPlaneBytesShown);
  return out;
}

std::string dump_packed(const pc98::MachineState& state) {
  return std::string(reinterpret_cast<const char*>(state.graphics.packed.data()), pc98::kPackedBytesShown);
}

std::string dump_text_vram(const pc98::MachineState& state) {
  return std::string(reinterpret_cast<const char*>(state.text.codes.data()), pc98::kTextColumns * pc98::kTextRows * 2);
}

}  // namespace frontend
