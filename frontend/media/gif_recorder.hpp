// A recording of what the monitor shows during a run, as an animated GIF in
// emulated time: one frame at each vertical retrace, unchanged frames merged
// into the delay of the one before, unchanged pixels left transparent.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/output_file.hpp"
#include "media/monitor_shape.hpp"
#include "pc98/host.hpp"
#include "pc98/machine_state.hpp"

typedef struct GifFileType GifFileType;

namespace frontend {

// How many times a viewer plays a recording at most: GIF counts the repeats in 16 bits.
inline constexpr int kMaxPlays = 65536;

struct GifRecorderOptions {
  int plays = 1;          // how many times a viewer plays it; 0: forever
  int hold_cs = 0;        // the first and the last picture stand this much longer
  PictureShape shape = PictureShape::screen;  // 640 x 400, or the monitor's 640 x 480
};

class GifRecorder {
 public:
  // Opens the file; `start` is the machine as the run begins (the first
  // frame). The recording goes into a temporary file as it runs and takes its
  // name only in finish(). Throws Failure when the file cannot be written.
  GifRecorder(const std::filesystem::path& path, const pc98::MachineState& start, const GifRecorderOptions& options);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // At the start of each vertical retrace.
  void frame(const pc98::MachineState& state, pc98::FrameReason reason);

  // The run has ended with the machine as `end`: the last frame lasts until
  // then, and the file is completed. Throws Failure on a write failure.
  void finish(const pc98::MachineState& end);

 private:
  using Image = std::vector<pc98::Rgb>;
  struct HeldFrame {
    Image image;
    int delay_cs;
  };

  void render(const pc98::MachineState& state, Image& into) const;
  int centiseconds_until(uint64_t now_ns) const;
  void emit(Image&& image, int delay_cs);
  void write(const HeldFrame& frame);
  void write_loop_extension();
  [[noreturn]] void fail(int error);
  static int write_bytes(GifFileType* gif, const uint8_t* bytes, int size);

  std::filesystem::path path_;
  GifRecorderOptions options_;
  int height_;  // of the pictures written
  OutputFile file_;
  std::string write_failure_;  // why the last write to file_ failed
  GifFileType* gif_ = nullptr;
  uint64_t start_ns_;
  uint64_t next_retrace_ns_;
  Image pending_;    // what the monitor shows since the last frame given to emit()
  Image scratch_;
  Image canvas_;     // what a viewer shows after the frames written so far
  std::optional<HeldFrame> held_;  // the last emitted frame, kept back so that finish() can adjust it
  int emitted_cs_ = 0;             // total delay of the frames emitted so far
  int frames_written_ = 0;
};

}  // namespace frontend
