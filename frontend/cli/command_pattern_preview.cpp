// velca pattern preview: a pattern played by wipeplay over a picture on a
// machine of its own, recorded as a GIF.
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "media/demo_picture.hpp"
#include "patterns/pattern_store.hpp"
#include "pc98/boot.hpp"
#include "media/picture_reduce.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "files/temporary_folder.hpp"
#include "files/working_folder.hpp"

namespace frontend {

void add_pattern_preview_command(CLI::App& pattern, int& status) {
  struct Settings {
    std::string name;
    std::optional<std::filesystem::path> picture;
    int wait = 1, mode = 16;
    std::filesystem::path out;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* preview =
      pattern.add_subcommand("preview", "Record wipeplay dissolving a picture with a pattern, as a GIF");
  preview->add_option("NAME", settings->name, "Pattern name")->required();
  preview->add_option("--picture", settings->picture,
                      "PNG or JPEG to dissolve, fitted as velca picture does (default: the demo picture)");
  preview->add_option("--wait", settings->wait, "wipeplay's wait digit: retraces after each step")
      ->capture_default_str()
      ->transform(decimal())
      ->check(CLI::Range(0, 9));
  preview->add_option("--mode", settings->mode, "16 colours (planes) or 256 colours (packed picture)")
      ->capture_default_str()
      ->transform(decimal())
      ->check(CLI::IsMember({16, 256}));
  preview->add_option("--out", settings->out, "GIF file to write")->required();
  preview->footer(
      "The same recording as `velca picture [--mode 256] IMAGE` on a fresh machine followed by "
      "`velca run --record OUT.gif wipeplay NAME N`, without touching your machine.");
  preview->callback([settings, &status] {
    const PictureMode mode = settings->mode == 256 ? PictureMode::colour256 : PictureMode::colour16;
    // Everything about the input is checked before anything is written.
    const ErasePattern pattern = load_whole_pattern(settings->name);
    const RgbImage picture = settings->picture ? fit_picture(decode_picture(*settings->picture), pc98::kScreenWidth,
                                                             pc98::kScreenHeight, FitMode::fit)
                                               : demo_picture();
    const IndexedPicture reduced = reduce_picture(picture, mode, true);
    // wipeplay plays a copy in the machine's own folder, under a short DOS
    // name, wherever the pattern is on the host.
    TemporaryFolder folder("preview");
    write_whole_file(folder.path() / "preview.wpt", std::span<const uint8_t>(pattern.cell, PATTERN_CELLS));
    std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
    show_picture(*state, reduced, mode, 0);
    save_state(folder.path() / "machine.state", *state);
    RunOptions options;
    options.state_path = folder.path() / "machine.state";
    options.record_path = std::filesystem::absolute(settings->out);
    options.program = "wipeplay";
    options.arguments = {"preview", std::to_string(settings->wait)};
    WorkingFolder inside(folder.path());
    status = run_program(options);
  });
}

}  // namespace frontend
