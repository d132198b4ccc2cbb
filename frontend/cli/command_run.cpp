#include <memory>

#include "cli/commands.hpp"
#include "cli/help_format.hpp"
#include "cli/recordings.hpp"
#include "cli/timed_screenshot_option.hpp"
#include "files/failure.hpp"
#include "media/gif_recorder.hpp"
#include "run/programs.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"

namespace frontend {

void add_run_command(CLI::App& app, int& status, const bool& options_ended) {
  struct Settings {
    std::optional<std::filesystem::path> state;
    bool headless = false, virtual_time = false, real_time = false;
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> mouse_script;
    bool no_mouse = false;
    std::optional<std::filesystem::path> screenshot, record;
    std::vector<std::string> timed_screenshots;
    std::optional<VideoRate> rate;
    int plays = 1;
    bool plays_given = false;
    bool hold = false;
    bool raw_bytes = false;
    std::vector<std::filesystem::path> append;
    PictureLook look;
  };
  auto settings = std::make_shared<Settings>();
  std::string programs;
  for (const std::string& name : program_names()) programs += (programs.empty() ? "" : ", ") + name;
  CLI::App* run = app.add_subcommand("run", "Run a program on the machine");
  run->formatter(std::make_shared<HelpFormat>("PROGRAM [ARGS…]"));
  run->footer("PROGRAM is one of: " + programs +
              ". Everything after it is the program's own command line; '--' ends velca's options.");
  run->prefix_command();
  add_state_option(*run, settings->state);
  auto* headless = run->add_flag("--headless", settings->headless,
                                 "Run without a window (default: a window when DISPLAY or WAYLAND_DISPLAY names a "
                                 "display)");
  add_window_options(*run, settings->look);
  auto* hold = run->add_flag("--hold", settings->hold, "Keep the window open after the program ends, until it is closed");
  // The window's size and its hold mean nothing without it (--aspect also shapes the recordings).
  run->get_option("--scale")->excludes(headless);
  hold->excludes(headless);
  auto* virtual_time = run->add_flag("--virtual-time", settings->virtual_time,
                                     "Emulated time runs as fast as it can and waits cost nothing (default headless)");
  auto* real_time = run->add_flag("--real-time", settings->real_time,
                                  "Hold emulated time to the wall clock (default in a window)");
  virtual_time->excludes(real_time);
  run->add_option("--trace", settings->trace, "Write one line per port access and interrupt to FILE")
      ->option_text("FILE");
  auto* mouse_script = run->add_option("--mouse-script", settings->mouse_script,
                                       "Feed the mouse driver from FILE (move X Y, down/up left|right, reads N, "
                                       "click X Y [left|right]; # comments)")
                          ->option_text("FILE");
  auto* no_mouse = run->add_flag("--no-mouse", settings->no_mouse,
                                 "No mouse driver is resident (default headless; in a window the window's mouse is "
                                 "the driver's)");
  mouse_script->excludes(no_mouse);
  run->add_option("--screenshot", settings->screenshot, "Write what the monitor shows at the end to FILE.png (640 x 480 with --aspect 4:3)")
      ->option_text("FILE");
  run->add_option("--screenshot-at", settings->timed_screenshots,
                  "Write what the monitor shows at WHEN to FILE.png: at the start of the run's WHENth retrace "
                  "(64), or of the first at or after an emulated time (1.5s, 250ms); may be given again")
      ->option_text("WHEN=FILE")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  run->add_option("--record", settings->record,
                  "Record what the monitor shows, in true emulated time, as FILE.gif, FILE.webp, FILE.webm or "
                   "FILE.mp4 (640 x 480 with --aspect 4:3)")
      ->option_text("FILE");
  run->add_option("--loop", settings->plays, "The recording plays N times (0: forever; default once)")
      ->option_text("N")
      ->transform(decimal())
      ->check(CLI::Range(0, kMaxPlays))
      ->each([settings](const std::string&) { settings->plays_given = true; })
      ->needs("--record");
  add_rate_option(*run, settings->rate);
  run->get_option("--rate")->needs("--record");
  run->add_flag("--raw-bytes", settings->raw_bytes,
                "Arguments and standard input are Shift JIS already: hand them over unconverted (default: "
                "converted from the locale's encoding)");
  run->add_option("--append", settings->append,
                  "Look in DIR for a file the program reads and the current folder does not hold, before the "
                  "bundled patterns (as DOS's APPEND); may be given again, each searched in turn")
      ->option_text("DIR")
      ->allow_extra_args(false)  // one DIR each time; PROGRAM follows
      ->check(CLI::ExistingDirectory);
  run->callback([run, settings, &status, &options_ended] {
    std::vector<std::string> rest = run->remaining();
    if (rest.empty()) throw CLI::RequiredError("PROGRAM");
    // Words before PROGRAM that look like options are options run does not have.
    if (!options_ended && rest.front().size() > 1 && rest.front()[0] == '-') throw CLI::ExtrasError({rest.front()});
    // Standard output carries the program's own output.
    if (settings->screenshot && *settings->screenshot != "-") check_output_name(*settings->screenshot, ".png", "PNG");
    if (settings->record && *settings->record != "-") check_recording_name(*settings->record);
    if (settings->screenshot == "-" || settings->record == "-")
      throw Failure(FailureKind::usage, "standard output carries the program's own output; name a file instead of -");
    std::vector<TimedScreenshot> timed_screenshots;
    for (const std::string& option : settings->timed_screenshots)
      timed_screenshots.push_back(parse_timed_screenshot(option));
    check_screenshot_names(timed_screenshots, settings->screenshot);
    RunOptions options;
    options.state_path = state_path_or_default(settings->state);
    if (settings->real_time || settings->virtual_time) options.real_time = settings->real_time;
    options.window = !settings->headless;
    options.look = settings->look;
    options.hold = settings->hold;
    options.no_mouse = settings->no_mouse;
    options.trace_path = settings->trace;
    options.mouse_script = settings->mouse_script;
    options.screenshot_path = settings->screenshot;
    options.timed_screenshots = std::move(timed_screenshots);
    options.recording_path = settings->record;
    if (settings->record)
      options.recording = recording_writer(*settings->record,
                                           {.plays = settings->plays, .plays_given = settings->plays_given, .rate = settings->rate});
    options.raw_bytes = settings->raw_bytes;
    options.append = settings->append;
    options.program = rest.front();
    options.arguments.assign(rest.begin() + 1, rest.end());
    status = run_program(options);
  });
}

}  // namespace frontend
