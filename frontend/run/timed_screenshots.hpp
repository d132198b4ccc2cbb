// Screenshots taken while a program runs, each at a moment of the run: the
// start of its Nth retrace (the first that begins after the run starts is 1),
// or the first retrace that begins at or after an emulated time since the
// start. The picture is what the monitor shows from that retrace on, as the
// screenshot at the end of a run is.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/failure.hpp"
#include "media/monitor_shape.hpp"
#include "pc98/machine_state.hpp"

namespace frontend {

struct TimedScreenshot {
  enum class Measure { retraces, nanoseconds };
  Measure measure = Measure::retraces;
  uint64_t at = 1;                // the retrace count (from 1), or the time since the run started
  std::string when;               // as the user wrote it, for messages
  std::filesystem::path path;     // FILE.png
};

class TimedScreenshots {
 public:
  TimedScreenshots(std::vector<TimedScreenshot> shots, uint64_t start_ns, PictureShape shape);

  // At each retrace of the run, with the machine as it stands: writes the
  // screenshots whose moment this retrace is, through the one writer. A file
  // that cannot be written does not stop the run: its failure is kept.
  void frame(const pc98::MachineState& state);

  // Once the run is over: the first screenshot that could not be written, or,
  // in a run that went to its end, one whose moment never came.
  std::optional<Failure> failure(bool ran_to_end) const;

 private:
  // Each measure's shots in the order of their moments, and the first of
  // each not taken yet.
  struct Queue {
    std::vector<TimedScreenshot> shots;
    size_t next = 0;
  };
  void take_due(Queue& queue, uint64_t now, const pc98::MachineState& state);

  Queue by_retrace_, by_time_;
  uint64_t start_ns_;
  PictureShape shape_;
  uint64_t retraces_ = 0;  // of the run so far
  uint64_t last_ns_ = 0;   // the emulated time of the last retrace
  std::optional<Failure> write_failure_;
};

}  // namespace frontend
