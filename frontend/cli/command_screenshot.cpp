#include <memory>

#include "cli/commands.hpp"
#include "media/screenshot.hpp"
#include "state/state_file.hpp"

namespace frontend {

void add_screenshot_command(CLI::App& app, int& status) {
  struct Settings {
    std::optional<std::filesystem::path> state;
    int scale = 1;
    std::filesystem::path out;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* screenshot = app.add_subcommand("screenshot", "Write what the monitor shows now as a PNG file");
  add_state_option(*screenshot, settings->state);
  screenshot->add_option("--scale", settings->scale, "Enlarge each pixel N times")
      ->transform(decimal())
      ->check(CLI::Range(1, kMaxScreenshotScale));
  screenshot->add_option("OUT", settings->out, "PNG file to write")->required();
  screenshot->callback([settings, &status] {
    std::unique_ptr<pc98::MachineState> state = load_or_boot_state(state_path_or_default(settings->state));
    write_screenshot(*state, settings->out, settings->scale);
    status = 0;
  });
}

}  // namespace frontend
