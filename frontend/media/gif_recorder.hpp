// A recording of what the monitor shows during a run, as an animated GIF in
// emulated time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/output_file.hpp"
#include "media/gif_frame_coding.hpp"
#include "media/gif_lzw.hpp"
#include "media/monitor_shape.hpp"
#include "media/recording_frames.hpp"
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

// The GIF of a recording's pictures, in centiseconds: a picture that would
// stand less than the shortest delay gives way to the next (the first always
// stands), and each frame holds only the rectangle that changed.
class GifWriter : public RecordingSink {
 public:
  using Image = std::vector<pc98::Rgb>;

  // Opens the file for pictures of the shape given. The GIF goes into a
  // temporary file as it is written and takes its name only once the last
  // picture is in. Throws Failure when the file cannot be written.
  GifWriter(const std::filesystem::path& path, const GifRecorderOptions& options);
  ~GifWriter() override;
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  void picture(Image& pixels, const PictureLines& changed, uint64_t from_ns, uint64_t until_ns) override;
  // Throws Failure on a write failure.
  void last_picture(Image& pixels, const PictureLines& changed, uint64_t from_ns, uint64_t until_ns) override;

 private:
  struct HeldFrame {
    Image image;
    PictureLines changed;  // where it may differ from the frame before it
    int delay_cs;
    std::optional<FrameCode> code;  // coded ahead, for the global colour table
  };

  void emit(Image& pixels, const PictureLines& changed, int delay_cs);
  void code(const HeldFrame& frame, const Image* shown, FrameCode& into) const;
  void write_screen(const FrameCode* second);
  bool use_global_colours(FrameCode& coded) const;
  void write(HeldFrame& frame);
  void write_loop_extension();
  void flush();
  [[noreturn]] void fail(int error);
  static int write_bytes(GifFileType* gif, const uint8_t* bytes, int size);

  std::filesystem::path path_;
  GifRecorderOptions options_;
  int height_;  // of the pictures written
  OutputFile file_;
  std::vector<uint8_t> buffered_;  // written by giflib, not yet to file_
  GifFileType* gif_ = nullptr;
  PictureLines changed_;  // where the pictures since the last frame emitted may differ from it
  Image canvas_;     // what a viewer shows after the frames written so far
  FrameCode code_;   // the frame being written
  GifLzw lzw_;
  std::vector<uint8_t> blocks_;  // its image data
  std::vector<pc98::Rgb> global_colours_;  // the colours of the file's global table (none: empty)
  bool screen_written_ = false;
  std::optional<HeldFrame> held_;  // the last emitted frame, kept back so that the last picture can adjust it
  int emitted_cs_ = 0;             // total delay of the frames emitted so far
  int frames_written_ = 0;
};

// A run recorded as a GIF: its frames taken as RecordingFrames takes them,
// written by a GifWriter.
class GifRecorder {
 public:
  // Opens the file; `start` is the machine as the run begins (the first
  // frame). Throws Failure when the file cannot be written.
  GifRecorder(const std::filesystem::path& path, const pc98::MachineState& start, const GifRecorderOptions& options)
      : writer_(path, options), frames_(start, options.shape, writer_) {}

  // At the start of each vertical retrace, with the screen lines that may
  // have changed since the previous one.
  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) { frames_.frame(state, changed); }

  // The run has ended with the machine as `end`: the last frame lasts until
  // then, and the file is completed. Throws Failure on a write failure.
  void finish(const pc98::MachineState& end) { frames_.finish(end); }

 private:
  GifWriter writer_;
  RecordingFrames frames_;
};

}  // namespace frontend
