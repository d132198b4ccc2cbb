// velca run --screenshot-at WHEN=FILE: a screenshot at a moment of the run.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run/timed_screenshots.hpp"

namespace frontend {

// WHEN=FILE, split at the first "=": WHEN a whole number of retraces counted
// from the run's start (64: the start of its 64th retrace), or an emulated time
// since then in seconds or milliseconds (1.5s, 250ms: the first retrace at or
// after it); FILE a .png name. Anything else is refused (usage).
TimedScreenshot parse_timed_screenshot(const std::string& option);

// The screenshots' files, the one at the end included: each named once, none
// of them standard output (which carries the program's own output).
void check_screenshot_names(const std::vector<TimedScreenshot>& timed,
                            const std::optional<std::filesystem::path>& at_end);

}  // namespace frontend
