// velca_frames STATE PATTERN DIR: plays `wipeplay PATTERN 1` on the machine in
// STATE in virtual time and writes what the monitor shows at each retrace as
// DIR/NNNNN.png, with DIR/frames.txt listing each file and its duration for
// ffmpeg's concat demuxer. The same frames a GIF recording is made of, so
// that another encoder can be timed on exactly the same input.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "eraser/wipeplay.hpp"
#include "media/png_file.hpp"
#include "media/screenshot.hpp"
#include "state/state_file.hpp"
#include "text/text_font_loader.hpp"
#include "kit/argv.hpp"
#include "kit/bound_machine.hpp"
#include "kit/disk_host.hpp"
#include "pc98/monitor.hpp"
#include "pc98/raster.hpp"

namespace {

class FrameWriter : public testing_support::OnDisk<testing_support::QuietHost> {
 public:
  explicit FrameWriter(std::filesystem::path directory) : directory_(std::move(directory)), list_(directory_ / "frames.txt") {}

  void frame(const pc98::MachineState& state, const pc98::ChangedLines&) override {
    std::vector<pc98::Rgb> pixels(pc98::kScreenPixels);
    pc98::render_screen(state, frontend::text_font(), pc98::ScreenPixels(pixels.data(), pc98::kScreenPixels));
    char name[16];
    std::snprintf(name, sizeof name, "%05d.png", count_++);
    frontend::write_png(directory_ / name, reinterpret_cast<const uint8_t*>(pixels.data()), pc98::kScreenWidth,
                    pc98::kScreenHeight);
    list_ << "file '" << name << "'\nduration " << pc98::kFrameNs / 1e9 << "\n";
  }

 private:
  std::filesystem::path directory_;
  std::ofstream list_;
  int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velca_frames STATE PATTERN DIR\n");
    return 2;
  }
  std::unique_ptr<pc98::MachineState> state = frontend::load_state(argv[1]);
  if (!state) {
    std::fprintf(stderr, "velca_frames: no machine state in %s\n", argv[1]);
    return 1;
  }
  std::filesystem::create_directories(argv[3]);
  testing_support::BoundMachine<FrameWriter> machine(*state, argv[3]);
  testing_support::Argv wipeplay{"wipeplay", argv[2], "1"};
  return eraser::wipeplay_main(wipeplay.argc(), wipeplay.argv());
}
