// A recording of what the monitor shows during a run, as an animated GIF in
// emulated time: one frame at each vertical retrace, unchanged frames merged
// into the delay of the one before, each frame only the rectangle that
// changed (looked for on the lines the machine says may have changed).
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/output_file.hpp"
#include "media/gif_frame_coding.hpp"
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

  // At the start of each vertical retrace, with the screen lines that may
  // have changed since the previous one.
  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed);

  // The run has ended with the machine as `end`: the last frame lasts until
  // then, and the file is completed. Throws Failure on a write failure.
  void finish(const pc98::MachineState& end);

 private:
  using Image = std::vector<pc98::Rgb>;
  // Lines of the pictures written, [first, end).
  struct Lines {
    int first = 0, end = 0;
    void add(const Lines& other);
  };
  struct HeldFrame {
    Image image;
    Lines changed;  // where it may differ from the frame before it
    int delay_cs;
    std::optional<FrameCode> code;  // coded ahead, for the global colour table
  };

  void render(const pc98::MachineState& state, Image& into) const;
  Lines picture_lines(const pc98::ChangedLines& changed) const;
  bool same_lines(const Image& a, const Image& b, const Lines& lines) const;
  int centiseconds_until(uint64_t now_ns) const;
  void emit(Image&& image, const Lines& changed, int delay_cs);
  void code(const HeldFrame& frame, const Image* shown, FrameCode& into) const;
  void write_screen(const FrameCode* second);
  bool use_global_colours(FrameCode& coded) const;
  void write(HeldFrame& frame);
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
  Lines pending_changed_;  // where it may differ from that frame
  Image scratch_;
  Image spare_;      // a picture's buffer kept for the next render
  Image canvas_;     // what a viewer shows after the frames written so far
  FrameCode code_;   // the frame being written
  std::vector<pc98::Rgb> global_colours_;  // the colours of the file's global table (none: empty)
  bool screen_written_ = false;
  std::optional<HeldFrame> held_;  // the last emitted frame, kept back so that finish() can adjust it
  int emitted_cs_ = 0;             // total delay of the frames emitted so far
  int frames_written_ = 0;
};

}  // namespace frontend
