#include <memory>

#include "cli/commands.hpp"
#include "pc98/boot.hpp"
#include "state/state_file.hpp"

namespace frontend {

void add_reset_command(CLI::App& app, int& status) {
  struct Settings {
    std::optional<std::filesystem::path> state;
    int mode = 16;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* reset = app.add_subcommand("reset", "Switch the machine off and on again: a freshly booted machine");
  add_state_option(*reset, settings->state);
  reset->add_option("--mode", settings->mode, "Graphics mode to boot into: 16 (default) or 256 colours")
      ->option_text("16|256")
      ->transform(decimal())
      ->check(CLI::IsMember({16, 256}));
  reset->callback([settings, &status] {
    const std::filesystem::path path = state_path_or_default(settings->state);
    StateLock lock(path, StateLock::Use::save);
    save_state(path,
               *pc98::boot_state(settings->mode == 256 ? pc98::ColourMode::colour256 : pc98::ColourMode::colour16));
    status = 0;
  });
}

}  // namespace frontend
