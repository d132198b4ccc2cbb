#include "run/run.hpp"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "files/failure.hpp"
#include "media/gif_recorder.hpp"
#include "headless/headless_host.hpp"
#include "headless/mouse_script.hpp"
#include "headless/run_progress.hpp"
#include "pc98/boot.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"
#include "media/picture_image.hpp"
#include "run/programs.hpp"
#include "media/screenshot.hpp"
#include "state/state_file.hpp"
#include "text/text_font_loader.hpp"
#include "window/window.hpp"

namespace frontend {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

int run_on_machine(pc98::Machine& machine, ProgramMain entry, const RunOptions& options) {
  std::vector<std::string> words = dos_argument_vector(options.program, options.arguments);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pc98::MachineBinding binding(machine);
  try {
    return entry(static_cast<int>(words.size()), argv.data()) & 0xFF;
  } catch (const pc98::MachineStop& stop) {
    std::fflush(stdout);
    std::fprintf(stderr, "velca: %s\n", stop.what());
    return stop.exit_status();
  }
}

// What the program wrote comes first; then the failure, on standard error.
int report_machine_failure(const std::exception& error) {
  std::fflush(stdout);
  std::fprintf(stderr, "velca: %s\n", error.what());
  return kExitMachineFailure;
}

}  // namespace

int run_program(const RunOptions& options) {
  try {
    const ProgramMain entry = options.entry ? options.entry : find_program(options.program);
    if (!entry) {
      std::string installed;
      for (const std::string& name : program_names()) installed += (installed.empty() ? "" : ", ") + name;
      throw Failure(FailureKind::no_program,
                    "no program named '" + options.program + "' is installed on this machine (" + installed + ")");
    }
    std::optional<MouseScriptPlayer> mouse;
    if (options.mouse_script) mouse.emplace(load_mouse_script(*options.mouse_script));
    std::unique_ptr<std::FILE, FileCloser> trace;
    if (options.trace_path) {
      trace.reset(std::fopen(options.trace_path->c_str(), "w"));
      if (!trace) throw StateError(options.trace_path->string() + ": cannot write the trace");
    }
    StateLock lock(options.state_path);
    std::unique_ptr<pc98::MachineState> state = load_state(options.state_path);
    if (!state) state = pc98::boot_state(pc98::ColourMode::colour16);

    std::optional<GifRecorder> recorder;
    if (options.record_path)
      recorder.emplace(*options.record_path, *state,
                       GifRecorderOptions{.plays = options.record_plays, .hold_cs = options.record_hold_cs});
    RunProgress progress(::isatty(STDERR_FILENO) == 1 ? stderr : nullptr);
    std::optional<HeadlessHost> headless;
    std::unique_ptr<WindowedHost> window;
    HeadlessOptions host_options{.real_time = options.real_time.value_or(false),
                                 .trace = trace.get(),
                                 .mouse = mouse ? &*mouse : nullptr,
                                 .on_frame = {}};
    host_options.on_frame = [&](const pc98::MachineState& shown, pc98::FrameReason reason) {
      if (recorder) recorder->frame(shown, reason);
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
    pc98::Machine machine(window ? static_cast<pc98::Host&>(*window) : *headless, *state);
    state.reset();
    const int status = run_on_machine(machine, entry, options);
    progress.finish();
    std::fflush(stdout);
    if (window) window->run_ended(machine.state());
    save_state(options.state_path, machine.state());
    if (recorder) recorder->finish(machine.state());
    if (options.screenshot_path) write_screenshot(machine.state(), *options.screenshot_path);
    if (window && options.hold) window->hold(machine.state());
    return status;
  } catch (const MouseScriptError& error) {
    return report_machine_failure(error);
  } catch (const StateError& error) {
    return report_machine_failure(error);
  } catch (const PictureError& error) {
    return report_machine_failure(error);
  } catch (const FontError& error) {
    return report_machine_failure(error);
  }
}

}  // namespace frontend
