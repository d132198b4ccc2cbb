// velca show: the machine's screen in a window, as it stands, until closed.
#include "cli/commands.hpp"
#include "files/failure.hpp"
#include "state/state_file.hpp"
#include "window/window.hpp"

namespace frontend {

void add_show_command(CLI::App& app, int& status) {
  struct Settings {
    std::optional<std::filesystem::path> state;
    WindowLook look;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* show = app.add_subcommand("show", "Show the machine's screen in a window until the window is closed");
  add_state_option(*show, settings->state);
  add_window_options(*show, settings->look);
  show->callback([settings, &status] {
    if (!display_in_environment())
      throw Failure(FailureKind::machine, "no display to open a window on (DISPLAY or WAYLAND_DISPLAY)");
    const std::filesystem::path path = state_path_or_default(settings->state);
    // A state file is only ever replaced whole, so it reads safely while a program runs on it.
    std::unique_ptr<pc98::MachineState> state = load_or_boot_state(path);
    const std::unique_ptr<WindowedHost> window = make_window_host({.headless = {},
                                                                   .real_time = true,
                                                                   .window_mouse = false,
                                                                   .look = settings->look,
                                                                   .title = path.filename().string() + " - Velca"});
    if (!window->open()) throw Failure(FailureKind::machine, window->open_error());
    window->hold(*state);
    status = 0;
  });
}

}  // namespace frontend
