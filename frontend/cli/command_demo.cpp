// velca demo: the demo picture brought in from black, a caption laid over it
// from page 1, then dissolved by wipeplay along a bundled pattern, all on a
// machine of its own in a temporary folder, recorded as velca-demo.gif.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "files/data_directory.hpp"
#include "files/failure.hpp"
#include "media/demo_picture.hpp"
#include "demo/demo.hpp"
#include "patterns/pattern_generators.hpp"
#include "media/picture_reduce.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"
#include "files/output_file.hpp"
#include "files/temporary_folder.hpp"
#include "files/working_folder.hpp"
#include "text/text_font_loader.hpp"

namespace frontend {
namespace {

constexpr const char* kDemoFile = "velca-demo.gif";
int brightness(const pc98::Rgb& level) { return 3 * level.red + 6 * level.green + level.blue; }

// A fresh machine with the picture on page 0 under a black palette and the
// caption on page 1; the picture's palette goes to the demo program's file.
std::unique_ptr<pc98::MachineState> demo_machine(std::array<uint8_t, 48>& demo_palette) {
  std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
  show_picture(*state, reduce_picture(demo_picture(), PictureMode::colour16, true), PictureMode::colour16, 0);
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

int run_demo(const std::string& kind) {
  const std::filesystem::path pattern = data_directory() / "patterns" / (kind + ".wpt");
  if (!std::filesystem::is_regular_file(pattern))
    throw Failure(FailureKind::machine, pattern.string(), "the bundled pattern is missing");
  const std::filesystem::path gif = std::filesystem::absolute(kDemoFile);
  TemporaryFolder folder("demo");
  std::filesystem::copy_file(pattern, folder.path() / (kind + ".wpt"));
  std::array<uint8_t, 48> palette{};
  save_state(folder.path() / "machine.state", *demo_machine(palette));
  write_whole_file(folder.path() / DEMO_PALETTE_FILE, palette);

  RunOptions options;
  options.state_path = folder.path() / "machine.state";
  options.record_path = gif;
  options.program = "demo";
  options.entry = demo_main;
  options.window = true;  // live, in real time, when there is a display; the recording keeps emulated time
  options.arguments = {kind};
  int status;
  {
    WorkingFolder inside(folder.path());
    status = run_program(options);
  }
  if (status == 0) std::printf("%s\n", gif.c_str());
  return status;
}

}  // namespace

void add_demo_command(CLI::App& app, int& status) {
  auto kind = std::make_shared<std::string>("spiral");
  CLI::App* demo = app.add_subcommand("demo", "Show what the system does: a picture faded in, captioned and dissolved");
  std::vector<std::string> kinds;
  for (std::string_view name : pattern_kinds()) kinds.emplace_back(name);
  demo->add_option("--pattern", *kind, "Bundled pattern to dissolve with")->check(CLI::IsMember(kinds));
  demo->footer("It plays in a window when there is a display, and writes " + std::string(kDemoFile) +
               " into the current folder either way and prints its path.");
  demo->callback([kind, &status] { status = run_demo(*kind); });
}

}  // namespace frontend
