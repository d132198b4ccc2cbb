#include "run/timed_screenshots.hpp"

#include <algorithm>
#include <utility>

#include "files/display_name.hpp"
#include "media/screenshot.hpp"

namespace frontend {

TimedScreenshots::TimedScreenshots(std::vector<TimedScreenshot> shots, uint64_t start_ns, PictureShape shape)
    : start_ns_(start_ns), shape_(shape) {
  for (TimedScreenshot& shot : shots)
    (shot.measure == TimedScreenshot::Measure::retraces ? by_retrace_ : by_time_).shots.push_back(std::move(shot));
  for (Queue* queue : {&by_retrace_, &by_time_})
    std::stable_sort(queue->shots.begin(), queue->shots.end(),
                     [](const TimedScreenshot& a, const TimedScreenshot& b) { return a.at < b.at; });
}

void TimedScreenshots::frame(const pc98::MachineState& state) {
  ++retraces_;
  last_ns_ = state.clock.now_ns - start_ns_;
  take_due(by_retrace_, retraces_, state);
  take_due(by_time_, last_ns_, state);
}

void TimedScreenshots::take_due(Queue& queue, uint64_t now, const pc98::MachineState& state) {
  for (; queue.next < queue.shots.size() && queue.shots[queue.next].at <= now; ++queue.next) {
    try {
      write_screenshot(state, queue.shots[queue.next].path, 1, shape_);
    } catch (const Failure& failure) {
      if (!write_failure_) write_failure_ = failure;
    }
  }
}

std::optional<Failure> TimedScreenshots::failure(bool ran_to_end) const {
  if (write_failure_ || !ran_to_end) return write_failure_;
  for (const Queue* queue : {&by_retrace_, &by_time_}) {
    if (queue->next == queue->shots.size()) continue;
    const TimedScreenshot& missed = queue->shots[queue->next];
    const std::string moment = queue == &by_retrace_ ? "retrace " + missed.when : missed.when;
    return Failure(FailureKind::bad_input, display_name(missed.path),
                   "not written: the run ended after " + std::to_string(retraces_) + " retraces (" +
                       std::to_string(last_ns_ / 1'000'000) + " ms), before " + moment);
  }
  return std::nullopt;
}

}  // namespace frontend
