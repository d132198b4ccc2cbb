#include "cli/commands.hpp"

#include "state/state_file.hpp"

namespace frontend {

void add_state_option(CLI::App& command, std::optional<std::filesystem::path>& state) {
  command.add_option("--state", state, "Machine state file (default: $XDG_STATE_HOME/velca/machine.state)");
}

std::filesystem::path state_path_or_default(const std::optional<std::filesystem::path>& state) {
  return state ? *state : default_state_path();
}

const CLI::Validator& decimal() {
  static const CLI::Validator validator(
      [](std::string& text) -> std::string {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
          return "'" + text + "' is not a decimal number";
        text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
        return {};
      },
      "", "decimal");
  return validator;
}

void add_window_options(CLI::App& command, WindowLook& look) {
  command.add_option("--scale", look.scale, "Enlarge the picture N times (default 2, or less to fit the desktop)")
      ->transform(decimal())
      ->check(CLI::Range(1, 16));
  command
      .add_option_function<std::string>(
          "--aspect", [&look](const std::string& aspect) { look.aspect_4_3 = aspect == "4:3"; },
          "square: pixels as they are (default); 4:3: the PC-98 monitor's picture")
      ->check(CLI::IsMember({"square", "4:3"}));
}

}  // namespace frontend
