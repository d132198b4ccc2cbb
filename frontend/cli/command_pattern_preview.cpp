// velca pattern preview: a pattern played by wipeplay over a picture on a
// machine of its own, recorded as a GIF made to be watched.
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "files/temporary_folder.hpp"
#include "files/working_folder.hpp"
#include "media/demo_picture.hpp"
#include "media/picture_reduce.hpp"
#include "patterns/pattern_store.hpp"
#include "pc98/boot.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"

namespace frontend {

void add_pattern_preview_command(CLI::App& pattern, int& status) {
  struct Settings {
    std::string name;
    std::optional<std::filesystem::path> picture;
    int wait = 1, mode = 16;
    bool aspect_4_3 = false;
    std::filesystem::path out;
    Playback playback;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* preview =
      pattern.add_subcommand("preview", "Record wipeplay dissolving a picture with a pattern, as a GIF");
  preview->add_option("NAME", settings->name, "Pattern name (NAME.wpt), or a bundled kind such as spiral")->required();
  preview->add_option("OUT", settings->out, "OUT.gif to write (- for standard output)")->required();
  preview->add_option("--picture", settings->picture,
                      "Picture to dissolve, fitted as velca picture does (default: the demo picture)")
      ->option_text("FILE");
  preview->add_option("--wait", settings->wait, "wipeplay's wait digit: retraces after each step (default 1)")
      ->option_text("N")
      ->transform(decimal())
      ->check(CLI::Range(0, 9));
  preview->add_option("--mode", settings->mode, "16 colours (planes, the default) or 256 colours (packed picture)")
      ->option_text("16|256")
      ->transform(decimal())
      ->check(CLI::IsMember({16, 256}));
  add_playback_options(*preview, settings->playback);
  add_aspect_option(*preview, settings->aspect_4_3,
                    "square: a 640 x 400 GIF, pixel for pixel (default); 4:3: 640 x 480, as the PC-98 monitor "
                    "shows it");
  preview->footer(
      "With --once --hold 0, the same recording as `velca picture [--mode 256] IMAGE` on a fresh machine followed "
      "by `velca run --record OUT.gif wipeplay NAME N`, without touching your machine.");
  preview->callback([settings, &status] {
    check_output_name(settings->out, ".gif", "GIF");
    const PictureMode mode = settings->mode == 256 ? PictureMode::colour256 : PictureMode::colour16;
    // Everything about the input is checked before anything is written.
    const ErasePattern pattern = load_whole_pattern(settings->name);
    const RgbImage picture = settings->picture ? fit_picture(decode_picture(*settings->picture), pc98::kScreenWidth,
                                                             pc98::kScreenHeight, FitMode::fit, kMonitorPixelHeight)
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
    options.record_path = settings->out == "-" ? settings->out : std::filesystem::absolute(settings->out);
    options.record_plays = settings->playback.plays;
    options.record_hold_cs = settings->playback.hold_cs();
    options.look.aspect_4_3 = settings->aspect_4_3;
    options.program = "wipeplay";
    options.arguments = {"preview", std::to_string(settings->wait)};
    WorkingFolder inside(folder.path());
    status = run_program(options);
  });
}

}  // namespace frontend
