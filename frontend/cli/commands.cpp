#include "cli/commands.hpp"

#include "state/state_file.hpp"

namespace frontend {

void add_state_option(CLI::App& command, std::optional<std::filesystem::path>& state) {
  command.add_option("--state", state, "Machine state file (default: $XDG_STATE_HOME/velca/machine.state)")
      ->option_text("FILE");
}

std::filesystem::path state_path_or_default(const std::optional<std::filesystem::path>& state) {
  return state ? *state : default_state_path();
}

void add_window_options(CLI::App& command, WindowLook& look) {
  command.add_option("--scale", look.scale, "Enlarge the picture N times (default 2, or less to fit the desktop)")
      ->option_text("N")
      ->check(CLI::Range(1, 16));
  command
      .add_option_function<std::string>(
          "--aspect", [&look](const std::string& aspect) { look.aspect_4_3 = aspect == "4:3"; },
          "square: pixels as they are (default); 4:3: the PC-98 monitor's picture")
      ->option_text("square|4:3")
      ->check(CLI::IsMember({"square", "4:3"}));
}

}  // namespace frontend
