// The subcommands of `velca`; each registers itself on the application and
// stores its exit status in `status` when it runs, or throws Failure.
#pragma once
#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "interactive/picture_layout.hpp"
#include "run/preview.hpp"

namespace frontend {

// `options_ended`: a `--` stood before PROGRAM, which may then start with `-`.
void add_run_command(CLI::App& app, int& status, const bool& options_ended);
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

// --aspect square|4:3: whether pictures take the PC-98 monitor's 4:3 shape.
void add_aspect_option(CLI::App& command, bool& aspect_4_3, const std::string& help);

// --scale N and --aspect square|4:3, for the commands that open a window.
void add_window_options(CLI::App& command, PictureLook& look);

// How a recording made to be watched plays: --loop N (default for ever),
// --once, --hold SECONDS (default 1) for its first and last picture.
struct Playback {
  int plays = kWatchedPlays;
  bool plays_given = false;  // --loop or --once
  double hold_seconds = kWatchedHoldCs / 100.0;
  int hold_cs() const { return static_cast<int>(hold_seconds * 100 + 0.5); }
};
void add_playback_options(CLI::App& command, Playback& playback);

// An output file whose format its name tells: `extension` (".png", ".gif")
// in any case, or "-" for standard output when that is not a terminal.
// Anything else is refused as a usage error before any work is done.
void check_output_name(const std::filesystem::path& path, const std::string& extension, const std::string& format);
// The same for an output of several formats: one of `extensions`, whose
// formats `formats` names ("PGM or PNG").
void check_output_name(const std::filesystem::path& path, const std::vector<std::string>& extensions,
                       const std::string& formats);

// Binary bytes for standard output: refused on a terminal (which they would
// garble) unless the user insists.
void refuse_terminal_for_binary(const std::string& what, bool insisted);

}  // namespace frontend
