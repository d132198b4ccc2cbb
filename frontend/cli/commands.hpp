// The subcommands of `velca`; each registers itself on the application and
// stores its exit status in `status` when it runs, or throws Failure.
#pragma once
#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>

#include "interactive/window_layout.hpp"

namespace frontend {

void add_run_command(CLI::App& app, int& status);
void add_reset_command(CLI::App& app, int& status);
void add_dump_command(CLI::App& app, int& status);
void add_picture_command(CLI::App& app, int& status);
void add_screenshot_command(CLI::App& app, int& status);
void add_demo_command(CLI::App& app, int& status);
void add_show_command(CLI::App& app, int& status);
void add_pattern_command(CLI::App& app, int& status);
void add_pattern_preview_command(CLI::App& pattern, int& status);  // under `pattern`

// --state FILE, shared by the subcommands that act on a machine.
void add_state_option(CLI::App& command, std::optional<std::filesystem::path>& state);
std::filesystem::path state_path_or_default(const std::optional<std::filesystem::path>& state);

// Whole numbers on the command line are decimal: leading zeros are dropped
// before CLI11 reads the value, which would take 010 as octal and refuse 008;
// anything but digits is refused. Every integer option takes it first.
const CLI::Validator& decimal();

// --scale N and --aspect square|4:3, for the commands that open a window.
void add_window_options(CLI::App& command, WindowLook& look);

}  // namespace frontend
