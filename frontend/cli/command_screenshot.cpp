#include <memory>

#include "cli/commands.hpp"
#include "media/screenshot.hpp"
#include "state/state_file.hpp"

namespace frontend {

void add_screenshot_command(CLI::App& app, int& status) {
  struct Settings {
    std::optional<std::filesystem::path> state;
    int scale = 1;
    bool aspect_4_3 = false;
    std::filesystem::path out;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* screenshot = app.add_subcommand("screenshot", "Write what the monitor shows now as a PNG file");
  add_state_option(*screenshot, settings->state);
  screenshot->add_option("--scale", settings->scale, "Enlarge each pixel N times (default 1)")
      ->option_text("N")
      ->transform(decimal())
      ->check(CLI::Range(1, kMaxScreenshotScale));
  add_aspect_option(*screenshot, settings->aspect_4_3,
                    "square: 640 x 400, pixel for pixel (default); 4:3: 640 x 480, as the PC-98 monitor shows it");
  screenshot->add_option("OUT", settings->out, "OUT.png to write (- for standard output)")->required();
  screenshot->callback([settings, &status] {
    check_output_name(settings->out, ".png", "PNG");
    std::unique_ptr<pc98::MachineState> state = load_or_boot_state(state_path_or_default(settings->state));
    write_screenshot(*state, settings->out, settings->scale,
                     settings->aspect_4_3 ? PictureShape::monitor : PictureShape::screen);
    status = 0;
  });
}

}  // namespace frontend
