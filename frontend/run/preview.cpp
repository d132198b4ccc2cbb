#include "run/preview.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/failure.hpp"
#include "headless/headless_host.hpp"
#include "headless/run_progress.hpp"
#include "media/demo_picture.hpp"
#include "media/picture_road.hpp"
#include "pc98/boot.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"
#include "run/programs.hpp"

namespace frontend {
namespace {

// The name under which wipeplay finds the pattern, and its file.
constexpr const char* kPatternName = "preview";
constexpr const char* kPatternFile = "preview.wpt";

class PatternFile : public pc98::HostFile {
 public:
  explicit PatternFile(const ErasePattern& pattern) : pattern_(pattern) {}
  int read(std::span<uint8_t> bytes) override {
    const size_t count = std::min(bytes.size(), size_t(PATTERN_CELLS) - read_);
    std::memcpy(bytes.data(), pattern_.cell + read_, count);
    read_ += count;
    return int(count);
  }

 private:
  const ErasePattern& pattern_;
  size_t read_ = 0;
};

// The preview machine's host: headless, and its one file is the pattern.
class PreviewHost : public HeadlessHost {
 public:
  PreviewHost(const HeadlessOptions& options, const ErasePattern& pattern) : HeadlessHost(options), pattern_(pattern) {}
  std::unique_ptr<pc98::HostFile> open_file(std::string_view name) override {
    if (name != kPatternFile) return nullptr;
    return std::make_unique<PatternFile>(pattern_);
  }
  std::unique_ptr<pc98::HostFile> create_file(std::string_view) override { return nullptr; }

 private:
  const ErasePattern& pattern_;
};

}  // namespace

IndexedPicture preview_picture(const std::optional<std::filesystem::path>& picture, PictureMode mode) {
  return picture ? screen_picture(read_picture_file(*picture, PictureUse::screen), PictureSettings{.mode = mode}) : demo_picture(mode);
}

int record_preview(const ErasePattern& pattern, const IndexedPicture& picture, const PreviewOptions& options,
                   const RecordingWriter& recording) {
  std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
  show_picture(*state, picture);
  std::unique_ptr<RecordingSink> writer;
  try {
    writer = recording(options.shape);
  } catch (const Failure& failure) {
    throw Failure(FailureKind::machine, failure.what());
  }
  RecordingFrames recorder(*state, options.shape, *writer);
  std::vector<std::string> words = dos_argument_vector("wipeplay", {kPatternName, std::to_string(options.wait)});
  RunProgress progress(options.progress, expected_frames("wipeplay", words, state->graphics.colour256));
  HeadlessOptions headless;
  headless.on_frame = [&](const pc98::MachineState& shown, const pc98::ChangedLines& changed) {
    recorder.frame(shown, changed);
    progress.frame(shown.clock.now_ns);
    if (options.on_retrace) options.on_retrace(shown.clock.now_ns);
  };
  PreviewHost host(headless, pattern);
  pc98::Machine machine(host, std::move(state));
  int status;
  {
    pc98::MachineBinding binding(machine);
    status = call_program(find_program("wipeplay"), words);
  }
  progress.finish();
  try {
    recorder.finish(machine.state());
  } catch (const Failure& failure) {
    throw Failure(FailureKind::machine, failure.what());
  }
  return status;
}

}  // namespace frontend
