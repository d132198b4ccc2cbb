#include "cli/timed_screenshot_option.hpp"

#include <set>

#include "cli/commands.hpp"
#include "files/display_name.hpp"
#include "files/failure.hpp"

namespace frontend {
namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& why) {
  throw Failure(FailureKind::usage, "--screenshot-at " + display_name(option), why);
}

bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The number in units of its `places`th decimal place (1.5 with 3 places is
// 1500), with up to that many digits after a point; none when it has more,
// or when it does not fit.
std::optional<uint64_t> in_units(const std::string& number, size_t places) {
  const size_t point = number.find('.');
  const std::string whole = number.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : number.substr(point + 1);
  if (!all_digits(whole) || (point != std::string::npos && !all_digits(fraction)) || fraction.size() > places)
    return std::nullopt;
  fraction.resize(places, '0');
  uint64_t value = 0;
  for (const char digit : whole + fraction)
    if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, uint64_t(digit - '0'), &value))
      return std::nullopt;
  return value;
}

}  // namespace

TimedScreenshot parse_timed_screenshot(const std::string& option) {
  const size_t equals = option.find('=');
  if (equals == std::string::npos || equals + 1 == option.size())
    refuse(option, "takes WHEN=FILE, for example 64=step.png");
  TimedScreenshot shot;
  shot.when = option.substr(0, equals);
  shot.path = option.substr(equals + 1);
  const std::string& when = shot.when;
  std::optional<uint64_t> at;
  if (all_digits(when)) {
    at = in_units(when, 0);
    if (at == 0) refuse(option, "retraces count from 1, the first that begins after the run starts");
  } else {
    shot.measure = TimedScreenshot::Measure::nanoseconds;
    if (when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0)
      at = in_units(when.substr(0, when.size() - 2), 6);
    else if (when.size() > 1 && when.back() == 's')
      at = in_units(when.substr(0, when.size() - 1), 9);
  }
  if (!at)
    refuse(option, "WHEN is a number of retraces (64) or an emulated time in seconds or milliseconds (1.5s, 250ms), "
                   "to the nanosecond");
  shot.at = *at;
  if (shot.path == "-") throw Failure(FailureKind::usage, "standard output carries the program's own output; name a file instead of -");
  check_output_name(shot.path, ".png", "PNG");
  return shot;
}

void check_screenshot_names(const std::vector<TimedScreenshot>& timed,
                            const std::optional<std::filesystem::path>& at_end) {
  std::vector<std::filesystem::path> paths;
  for (const TimedScreenshot& shot : timed) paths.push_back(shot.path);
  if (at_end) paths.push_back(*at_end);
  std::set<std::filesystem::path> seen;
  for (const std::filesystem::path& path : paths)
    if (!seen.insert(std::filesystem::absolute(path).lexically_normal()).second)
      throw Failure(FailureKind::usage, display_name(path), "named for two screenshots; give each its own file");
}

}  // namespace frontend
