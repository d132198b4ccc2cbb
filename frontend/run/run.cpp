#include "run/run.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "files/data_directory.hpp"
#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "media/recording_frames.hpp"
#include "headless/headless_host.hpp"
#include "headless/mouse_script.hpp"
#include "headless/run_progress.hpp"
#include "headless/trace_file.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"
#include "run/programs.hpp"
#include "media/screenshot.hpp"
#include "state/state_file.hpp"
#include "state/state_limits.hpp"
#include "text/host_text.hpp"
#include "window/window.hpp"

namespace frontend {
namespace {

// The program's arguments as it sees them: in Shift JIS, with a line on
// standard error for each argument that holds a character without a form there.
std::vector<std::string> dos_arguments(const RunOptions& options) {
  if (options.raw_bytes) return options.arguments;
  std::vector<std::string> converted;
  for (const std::string& argument : options.arguments) {
    ShiftJisText text = host_text_to_shift_jis(argument);
    if (text.stand_ins) report_notice("argument '" + argument + "': " + stand_in_notice(text));
    converted.push_back(std::move(text.bytes));
  }
  return converted;
}

// Runs the program to its end. A machine stop (the window closed, the mouse
// script ran out) ends it at once; it comes back as the failure it stands
// for, to be reported once the machine has been saved as it stood.
int run_on_machine(pc98::Machine& machine, ProgramMain entry, std::vector<std::string>& words,
                   std::optional<Failure>& stopped) {
  pc98::MachineBinding binding(machine);
  try {
    return call_program(entry, words);
  } catch (const pc98::MachineStop& stop) {
    stopped.emplace(failure_kind_of_status(stop.exit_status()), stop.what());
    return exit_status(stopped->kind());
  }
}

// Recordings and screenshots take the shape the window shows.
PictureShape picture_shape(const PictureLook& look) {
  return look.aspect_4_3 ? PictureShape::monitor : PictureShape::screen;
}

// The files that the run writes: each its own, and none the state or its lock.
void check_outputs(const RunOptions& options) {
  std::vector<std::pair<std::filesystem::path, const char*>> outputs;
  if (options.trace_path) outputs.emplace_back(*options.trace_path, "trace");
  if (options.recording_path) outputs.emplace_back(*options.recording_path, "recording");
  if (options.screenshot_path) outputs.emplace_back(*options.screenshot_path, "screenshot");
  for (const TimedScreenshot& screenshot : options.timed_screenshots) outputs.emplace_back(screenshot.path, "screenshot");
  const std::string lock = written_file(state_lock_path(options.state_path));
  OutputsOfOneJob files;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto& [output, what] = outputs[i];
    if (const std::optional<size_t> earlier = files.add(output))
      throw Failure(FailureKind::usage, display_name(output) + ": names the same file as " +
                                            display_name(outputs[*earlier].first) + "; give each output its own file");
    refuse_the_state(output, options.state_path, what);
    if (files.written(i) == lock)
      throw Failure(FailureKind::machine,
                    display_name(output) + ": is the machine state's lock; give the " + what + " another name");
  }
}

int run_and_save(const RunOptions& options) {
  const ProgramMain entry = options.entry ? options.entry : find_program(options.program);
  if (!entry) {
    std::string installed;
    for (const std::string& name : program_names()) installed += (installed.empty() ? "" : ", ") + name;
    throw Failure(FailureKind::no_program,
                  "no program named '" + options.program + "' is installed on this machine (" + installed + ")");
  }
  const std::vector<std::string> arguments = dos_arguments(options);
  std::optional<MouseScriptPlayer> mouse;
  if (options.mouse_script) mouse.emplace(load_mouse_script(*options.mouse_script));
  check_outputs(options);
  std::optional<TraceFile> trace;
  if (options.trace_path) trace.emplace(*options.trace_path);
  StateLock lock(options.state_path);
  std::unique_ptr<pc98::MachineState> state = load_or_boot_state(options.state_path);
  if (state->clock.now_ns >= kLastRunClockNs) throw Failure(FailureKind::machine, kClockAtItsLimit);

  std::unique_ptr<RecordingSink> recording;
  std::optional<RecordingFrames> recorder;
  if (options.recording) {
    recording = options.recording(picture_shape(options.look));
    recorder.emplace(*state, picture_shape(options.look), *recording);
  }
  std::optional<TimedScreenshots> timed_screenshots;
  if (!options.timed_screenshots.empty())
    timed_screenshots.emplace(options.timed_screenshots, state->clock.now_ns, picture_shape(options.look));
  std::vector<std::string> words = dos_argument_vector(options.program, arguments);
  RunProgress progress(::isatty(STDERR_FILENO) == 1 && !quiet() ? stderr : nullptr,
                       expected_frames(options.program, words, state->graphics.colour256));
  std::optional<HeadlessHost> headless;
  std::unique_ptr<WindowedHost> window;
  HeadlessOptions host_options{.real_time = options.real_time.value_or(false),
                               .raw_bytes = options.raw_bytes,
                               .trace = trace ? trace->stream() : nullptr,
                               .mouse = mouse ? &*mouse : nullptr,
                               .on_frame = {},
                               .data_path = options.append,
                               .state_path = options.state_path};
  host_options.data_path.push_back(bundled_patterns());
  host_options.on_frame = [&](const pc98::MachineState& shown, const pc98::ChangedLines& changed) {
    if (shown.clock.now_ns >= kLastRunClockNs) throw pc98::MachineStop(exit_status(FailureKind::machine), kClockAtItsLimit);
    if (recorder) recorder->frame(shown, changed);
    if (timed_screenshots) timed_screenshots->frame(shown);
    if (!window || !window->is_open()) progress.frame(shown.clock.now_ns);  // an open window shows it all
  };
  if (options.window && display_in_environment())
    window = make_window_host(WindowHostOptions{.headless = host_options,
                                                .real_time = options.real_time.value_or(true),
                                                .window_mouse = !options.no_mouse,
                                                .look = options.look,
                                                .title = options.program + " - Velca",
                                                .capture_stem = options.program});
  else
    headless.emplace(host_options);
  pc98::Machine machine(window ? static_cast<pc98::Host&>(*window) : *headless, std::move(state));
  std::optional<Failure> stopped;
  const int status = run_on_machine(machine, entry, words, stopped);
  progress.finish();
  std::fflush(stdout);
  if (window) window->run_ended(machine.state());
  save_state(options.state_path, machine.state());
  if (trace) trace->finish();
  if (recorder) {
    recorder->finish(machine.state());
    // A run recorded on a screen that it never changed (one erased before it) is easily mistaken for a fault.
    if (recorder->one_picture())
      report_notice("note: the screen showed one picture the whole run, so the recording is a still (a screen "
                    "already erased has nothing to dissolve: velca picture FILE puts a picture on it)");
  }
  if (options.screenshot_path) write_screenshot(machine.state(), *options.screenshot_path, 1, picture_shape(options.look));
  if (window && options.hold) window->hold(machine.state());
  const std::optional<Failure> unwritten = timed_screenshots ? timed_screenshots->failure(!stopped) : std::nullopt;
  if (stopped) {
    if (unwritten) report_notice(unwritten->what());
    throw *stopped;
  }
  if (unwritten) throw *unwritten;
  return status;
}

}  // namespace

int run_program(const RunOptions& options) {
  try {
    return run_and_save(options);
  } catch (const Failure& failure) {
    // Statuses up to 124 are the program's own, so a file that keeps the run
    // itself from going on (a mouse script, a trace, a recording) says 125.
    if (failure.kind() != FailureKind::bad_input) throw;
    throw Failure(FailureKind::machine, failure.what());
  }
}

}  // namespace frontend
