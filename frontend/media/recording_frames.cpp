#include "media/recording_frames.hpp"

#include <algorithm>
#include <cstring>

#include "pc98/raster.hpp"

namespace frontend {
namespace {

bool same_lines(const std::vector<pc98::Rgb>& a, const std::vector<pc98::Rgb>& b, const PictureLines& lines) {
  const size_t from = size_t(lines.first) * pc98::kScreenWidth, to = size_t(lines.end) * pc98::kScreenWidth;
  return std::memcmp(a.data() + from, b.data() + from, (to - from) * sizeof(pc98::Rgb)) == 0;
}

}  // namespace

void PictureLines::add(const PictureLines& other) {
  if (other.empty()) return;
  if (empty()) *this = other;
  else first = std::min(first, other.first), end = std::max(end, other.end);
}

RecordingFrames::RecordingFrames(const pc98::MachineState& start, PictureShape shape, RecordingSink& sink)
    : shape_(shape),
      height_(shape_height(shape)),
      sink_(sink),
      start_ns_(start.clock.now_ns),
      next_retrace_ns_(pc98::next_vsync_start(start.clock.now_ns)),
      shown_from_ns_(start.clock.now_ns) {
  render_shaped(start, shape_, shown_);
  shown_changed_ = {0, height_};
}

// The lines of the picture that show the screen lines given: in the
// monitor's shape, picture line j mixes screen lines 5j/6 and (5j + 4)/6.
PictureLines RecordingFrames::picture_lines(const pc98::ChangedLines& changed) const {
  if (shape_ == PictureShape::screen) return {changed.first, changed.end};
  return {changed.first * 6 / 5, std::min((changed.end * 6 - 1) / 5 + 1, height_)};
}

void RecordingFrames::frame(const pc98::MachineState& state, const pc98::ChangedLines& changed) {
  const uint64_t retrace_ns = next_retrace_ns_;
  next_retrace_ns_ += pc98::kFrameNs;
  if (changed.empty()) return;
  const PictureLines lines = picture_lines(changed);
  render_shaped(state, shape_, scratch_);
  if (same_lines(scratch_, shown_, lines)) return;
  // The picture shown so far stood until this retrace.
  sink_.picture(shown_, shown_changed_, since_start(shown_from_ns_), since_start(retrace_ns));
  one_picture_ = false;
  shown_.swap(scratch_);
  shown_changed_ = lines;
  shown_from_ns_ = retrace_ns;
}

void RecordingFrames::finish(const pc98::MachineState& end) {
  // The last picture is what the monitor shows once the program has ended,
  // which no retrace has reported: it may differ anywhere.
  render_shaped(end, shape_, scratch_);
  if (one_picture_) one_picture_ = same_lines(scratch_, shown_, {0, height_});
  shown_.swap(scratch_);
  sink_.last_picture(shown_, {0, height_}, since_start(shown_from_ns_), since_start(end.clock.now_ns));
}

}  // namespace frontend
