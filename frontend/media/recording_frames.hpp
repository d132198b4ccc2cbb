// What a recording shows, whatever its format: each picture the monitor
// showed during a run and the stretch of emulated time it stood. Pictures
// are taken at the vertical retraces, an unchanged one merged into the one
// before, each compared only on the lines the machine says may have changed.
// A format's writer (a RecordingSink) is handed these pictures in order.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "media/monitor_shape.hpp"
#include "pc98/changed_lines.hpp"
#include "pc98/machine_state.hpp"

namespace frontend {

// Lines of a picture, [first, end).
struct PictureLines {
  int first = 0, end = 0;
  bool empty() const { return first >= end; }
  void add(const PictureLines& other);
};

// Where a recording's pictures go: one format's writer. Each picture is
// kScreenWidth pixels a line, row by row, as many lines as its shape has.
class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  // A picture that the monitor showed from `from_ns` until `until_ns`
  // (emulated time since the recording began), differing from the picture
  // before it at most on the lines `changed` (the first: everywhere). A sink
  // that keeps the pixels swaps them out, leaving in their place a buffer it
  // no longer needs, or none.
  virtual void picture(std::vector<pc98::Rgb>& pixels, const PictureLines& changed, uint64_t from_ns,
                       uint64_t until_ns) = 0;
  // The same for the last picture, what the monitor shows once the run has
  // ended; the recording is then complete.
  virtual void last_picture(std::vector<pc98::Rgb>& pixels, const PictureLines& changed, uint64_t from_ns,
                            uint64_t until_ns) = 0;
};

// Makes the writer of a run's recording, for pictures of the shape given,
// before the run starts (a file that cannot be written fails then).
using RecordingWriter = std::function<std::unique_ptr<RecordingSink>(PictureShape shape)>;

class RecordingFrames {
 public:
  // `start` is the machine as the run begins: the first picture.
  RecordingFrames(const pc98::MachineState& start, PictureShape shape, RecordingSink& sink);

  // At the start of each vertical retrace, with the screen lines that may
  // have changed since the previous one.
  void frame(const pc98::MachineState& state, const pc98::ChangedLines& changed);

  // The run has ended with the machine as `end`.
  void finish(const pc98::MachineState& end);

  // Whether the monitor showed the picture it started with from the start to
  // the end (known once finished): the recording is a still of the screen as
  // it stood before the run. (A program that only writes text before the
  // first retrace also makes a still, but of what it wrote.)
  bool one_picture() const { return one_picture_; }

 private:
  PictureLines picture_lines(const pc98::ChangedLines& changed) const;
  uint64_t since_start(uint64_t now_ns) const { return now_ns - start_ns_; }

  PictureShape shape_;
  int height_;  // of the pictures
  RecordingSink& sink_;
  uint64_t start_ns_;
  uint64_t next_retrace_ns_;
  std::vector<pc98::Rgb> shown_;  // what the monitor shows since shown_from_ns_
  PictureLines shown_changed_;    // where it may differ from the picture before it
  uint64_t shown_from_ns_;
  std::vector<pc98::Rgb> scratch_;
  bool one_picture_ = true;
};

}  // namespace frontend
