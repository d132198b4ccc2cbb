// velca demo: the demo picture brought in from black, a caption laid over it
// from page 1, then dissolved by wipeplay along a pattern (a bundled one by
// default), all on a machine of its own in a temporary folder, recorded as
// velca-demo.gif unless told otherwise.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "files/display_name.hpp"
#include "cli/recordings.hpp"
#include "files/failure.hpp"
#include "media/demo_picture.hpp"
#include "demo/demo.hpp"
#include "patterns/pattern_store.hpp"
#include "media/picture_reduce.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"
#include "files/output_file.hpp"
#include "files/temporary_folder.hpp"
#include "files/working_folder.hpp"
#include "text/text_font_loader.hpp"
#include "window/window.hpp"

namespace frontend {
namespace {

constexpr const char* kDemoFile = "velca-demo.gif";
int brightness(const pc98::Rgb& level) { return 3 * level.red + 6 * level.green + level.blue; }

// A fresh machine with the picture on page 0 under a black palette and the
// caption on page 1; the picture's palette goes to the demo program's file.
std::unique_ptr<pc98::MachineState> demo_machine(std::array<uint8_t, 48>& demo_palette) {
  std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
  show_picture(*state, demo_picture(PictureMode::colour16));
  auto& palette = state->graphics.palette16;
  uint8_t brightest = 1, darkest = 1;
  for (uint8_t i = 1; i < 16; ++i) {
    if (brightness(palette[i]) > brightness(palette[brightest])) brightest = i;
    if (brightness(palette[i]) < brightness(palette[darkest])) darkest = i;
  }
  draw_demo_caption(state->graphics.planes[1], text_font(), brightest, darkest);
  for (int i = 0; i < 16; ++i) {
    demo_palette[3 * i] = palette[i].red;
    demo_palette[3 * i + 1] = palette[i].green;
    demo_palette[3 * i + 2] = palette[i].blue;
  }
  palette.fill(pc98::Rgb{});
  return state;
}

struct DemoSettings {
  std::string pattern = "spiral";
  std::filesystem::path out = kDemoFile;
  Playback playback;
  std::optional<VideoRate> rate;
  bool aspect_4_3 = false;
};

int run_demo(const DemoSettings& settings) {
  check_recording_name(settings.out);
  const ErasePattern pattern = load_whole_pattern(settings.pattern);  // whole, before anything is written
  const std::filesystem::path recording = settings.out == "-" ? settings.out : std::filesystem::absolute(settings.out);
  TemporaryFolder folder("demo");
  // The demo hands the pattern's short name to wipeplay, which finds it in the current folder.
  write_whole_file(folder.path() / "pattern.wpt", std::span<const uint8_t>(pattern.cell, PATTERN_CELLS));
  std::array<uint8_t, 48> palette{};
  save_state(folder.path() / "machine.state", *demo_machine(palette));
  write_whole_file(folder.path() / DEMO_PALETTE_FILE, palette);

  RunOptions options;
  options.state_path = folder.path() / "machine.state";
  options.recording = recording_writer(recording, {.plays = settings.playback.plays, .hold_cs = settings.playback.hold_cs(), .rate = settings.rate});
  options.program = "demo";
  options.entry = demo_main;
  options.window = true;  // live, in real time, when there is a display; the recording keeps emulated time
  options.arguments = {"pattern"};
  options.look.aspect_4_3 = settings.aspect_4_3;
  int status;
  {
    WorkingFolder inside(folder.path());
    status = run_program(options);
  }
  if (status == 0 && recording != "-") {
    std::printf("%s\n", escaped_name(recording.native()).c_str());
    if (!display_in_environment()) {
      const bool video = is_video_recording(recording);
      report_info(std::string("no display here, so the demo played only into that ") + (video ? "video" : "animation") +
                  ": open it in " + (video ? "a video player or a web browser" : "a web browser or an image viewer") +
                  " (on a desktop, velca demo also plays it in a window)");
    }
  }
  return status;
}

}  // namespace

void add_demo_command(CLI::App& app, int& status) {
  auto settings = std::make_shared<DemoSettings>();
  CLI::App* demo = app.add_subcommand("demo", "Show what the system does: a picture faded in, captioned and dissolved");
  demo->add_option("--pattern", settings->pattern,
                   "Pattern to dissolve with: a bundled kind (default spiral) or NAME.wpt")
      ->option_text("NAME");
  demo->add_option("--out", settings->out,
                   std::string("The recording, FILE.gif, .webp, .webm or .mp4 (default ") + kDemoFile + " here; - for a GIF on standard output)")
      ->option_text("FILE");
  add_playback_options(*demo, settings->playback);
  add_rate_option(*demo, settings->rate);
  add_aspect_option(*demo, settings->aspect_4_3,
                    "square: the window and the recording 640 x 400, pixel for pixel (default); 4:3: 640 x 480, as the "
                    "PC-98 monitor shows it");
  demo->footer("It plays in a window when there is a display, writes the recording either way and prints its path; "
               "without a display it says how to watch the recording.");
  demo->callback([settings, &status] { status = run_demo(*settings); });
}

}  // namespace frontend
