// velca pattern preview: a pattern played by wipeplay over a picture on a
// machine of its own, recorded (GIF, WebP, WebM or MP4) to be watched.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.hpp"
#include "cli/recordings.hpp"
#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "files/worker_processes.hpp"
#include "headless/run_progress.hpp"
#include "patterns/pattern_store.hpp"
#include "run/preview.hpp"

namespace frontend {

namespace {

struct PreviewSettings {
  std::vector<std::string> arguments;  // NAME OUT, or with --out-dir the names
  std::optional<std::filesystem::path> out_dir;
  std::optional<std::filesystem::path> picture;
  int wait = PreviewOptions{}.wait, mode = 16;
  std::optional<VideoRate> rate;
  bool aspect_4_3 = false;
  Playback playback;
};

PreviewOptions preview_options(const PreviewSettings& settings) {
  return {.wait = settings.wait,
          .mode = settings.mode == 256 ? PictureMode::colour256 : PictureMode::colour16,
          .shape = settings.aspect_4_3 ? PictureShape::monitor : PictureShape::screen};
}

// One preview into `out`; with a progress line on a terminal unless it is
// one of a batch (which has a line of its own) or quiet.
int record_one(const PreviewSettings& settings, const ErasePattern& pattern, const IndexedPicture& picture,
               const std::filesystem::path& out, bool alone) {
  PreviewOptions options = preview_options(settings);
  if (alone && ::isatty(STDERR_FILENO) == 1 && !quiet()) options.progress = stderr;
  return record_preview(pattern, picture, options,
                        recording_writer(out, {.plays = settings.playback.plays,
                                                .plays_given = settings.playback.plays_given,
                                                .hold_cs = settings.playback.hold_cs(),
                                                .rate = settings.rate}));
}

// The batch's files, DIR/NAME.gif for each pattern named, NAME as its
// pattern file is named (`ring.gif` is the pattern ring.wpt: DIR/ring.gif);
// two names that would write one file (`sub/ring` and `ring`, `ring` and
// `ring.gif`, or one name twice) are refused before anything is written.
std::vector<std::filesystem::path> batch_outputs(const std::filesystem::path& out_dir,
                                                 const std::vector<std::string>& names) {
  std::vector<std::filesystem::path> outs;
  OutputsOfOneJob files;
  for (const std::string& name : names) {
    outs.push_back(out_dir / (std::filesystem::path(pattern_path(name)).stem().string() + ".gif"));
    if (const std::optional<size_t> earlier = files.add(outs.back()))
      throw CLI::ValidationError("--out-dir", "'" + names[*earlier] + "' and '" + name + "' would both be written as " +
                                                  outs.back().string() + "; name each pattern once");
  }
  return outs;
}

// The cores this process may run on, as nproc counts them: a taskset or a
// container's share of the machine is what the batch has.
int cores_available() {
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Each pattern into OUT_DIR/<its name>.gif, as many at once as there are
// cores, each in a worker process of its own (a run keeps its machine,
// folder and signals to itself). Returns the first failing status, or 0.
int record_previews(const PreviewSettings& settings, const std::vector<ErasePattern>& patterns,
                    const IndexedPicture& reduced, const std::vector<std::filesystem::path>& outs) {
  const int at_once = cores_available();
  WorkerProcesses workers;
  int status = 0;
  // One line for the whole batch, the previews done and the time left; each
  // preview's own run stays silent, so that their lines do not fight.
  const bool show_progress = ::isatty(STDERR_FILENO) == 1 && !quiet();
  const auto started = std::chrono::steady_clock::now();
  size_t done = 0;
  bool shown = false;
  std::vector<pid_t> worker_of(patterns.size());
  const auto reap_one = [&] {
    const std::optional<WorkerProcesses::Ended> ended = workers.wait_one();
    if (!ended) return;
    if (status == 0) status = ended->status;
    if (ended->signal) {
      // A worker that a signal ended said nothing itself; one ended by
      // SIGKILL could not remove its temporary either.
      const auto found = std::find(worker_of.begin(), worker_of.end(), ended->pid);
      const std::filesystem::path& out = outs.at(size_t(found - worker_of.begin()));
      std::string message = display_name(out) + ": not written: its preview was ended by signal " +
                            std::to_string(ended->signal) + " (" + strsignal(ended->signal) + ")";
      if (ended->signal == SIGKILL)
        message += "; its temporary ." + display_name(out.filename()) + ".XXXXXX may be left beside it";
      report_notice(message);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (show_progress && ++done < patterns.size() && wall >= 2) {
      std::fprintf(stderr, "\r%s\033[K", progress_line("previews", "previews", done, patterns.size(), wall).c_str());
      shown = true;
    }
  };
  for (size_t i = 0; i < patterns.size(); ++i) {
    while (workers.running() >= at_once) reap_one();
    worker_of[i] = workers.start([&, i] {
      set_quiet(true);
      return record_one(settings, patterns[i], reduced, outs[i], false);
    });
  }
  while (workers.running() > 0) reap_one();
  if (shown) std::fputs("\r\033[K", stderr);
  return status;
}

}  // namespace

void add_pattern_preview_command(CLI::App& pattern, int& status) {
  auto settings = std::make_shared<PreviewSettings>();
  CLI::App* preview =
      pattern.add_subcommand("preview", "Record wipeplay dissolving a picture with a pattern, as a GIF, WebP, WebM or MP4");
  preview
      ->add_option("NAME OUT", settings->arguments,
                   "Pattern name (NAME.wpt), or a bundled kind such as spiral, and OUT.gif, .webp, .webm or .mp4 to "
                   "write (- for a GIF on standard output); with --out-dir, one or more pattern names")
      ->required()
      ->expected(1, -1);
  preview->add_option("--out-dir", settings->out_dir,
                      "Record each pattern named into DIR/NAME.gif, as many at once as there are cores")
      ->option_text("DIR");
  preview->add_option("--picture", settings->picture,
                      "Picture to dissolve, fitted as velca picture does (default: the demo picture; - for standard input)")
      ->option_text("FILE");
  preview
      ->add_option("--wait", settings->wait,
                   "wipeplay's wait digit: retraces after each step (default " + std::to_string(settings->wait) + ")")
      ->option_text("N")
      ->transform(decimal())
      ->check(CLI::Range(0, 9));
  preview->add_option("--mode", settings->mode, "16 colours (planes, the default) or 256 colours (packed picture)")
      ->option_text("16|256")
      ->transform(decimal())
      ->check(CLI::IsMember({16, 256}));
  add_playback_options(*preview, settings->playback);
  add_rate_option(*preview, settings->rate);
  add_aspect_option(*preview, settings->aspect_4_3,
                    "square: 640 x 400, pixel for pixel (default); 4:3: 640 x 480, as the PC-98 monitor shows it");
  preview->footer(
      "With --once --hold 0, the same recording as `velca picture [--mode 256] IMAGE` on a fresh machine followed "
      "by `velca run --record OUT.gif wipeplay NAME N`, without touching your machine. With --out-dir, each GIF is "
      "the one its own `velca pattern preview NAME DIR/NAME.gif` would write.");
  preview->callback([settings, &status] {
    std::vector<std::string> names = settings->arguments;
    std::vector<std::filesystem::path> outs;
    if (settings->out_dir) {
      outs = batch_outputs(*settings->out_dir, names);
    } else {
      if (names.size() != 2) throw CLI::ValidationError("NAME OUT", "needs a pattern name and OUT.gif (or --out-dir)");
      outs.push_back(names.back());
      names.pop_back();
    }
    for (const std::filesystem::path& out : outs) check_recording_name(out);
    // Everything about the input is checked before anything is written.
    std::vector<ErasePattern> patterns;
    for (const std::string& name : names) patterns.push_back(load_whole_pattern(name));
    const IndexedPicture reduced = preview_picture(settings->picture, preview_options(*settings).mode);
    if (!settings->out_dir) {
      status = record_one(*settings, patterns.front(), reduced, outs.front(), true);
      return;
    }
    make_output_folder(*settings->out_dir);
    status = record_previews(*settings, patterns, reduced, outs);
  });
}

}  // namespace frontend
