// velca pattern preview: a pattern played by wipeplay over a picture on a
// machine of its own, recorded as a GIF made to be watched.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.hpp"
#include "cli/recordings.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "files/temporary_folder.hpp"
#include "files/working_folder.hpp"
#include "headless/run_progress.hpp"
#include "media/demo_picture.hpp"
#include "media/picture_road.hpp"
#include "patterns/pattern_store.hpp"
#include "pc98/boot.hpp"
#include "run/run.hpp"
#include "state/state_file.hpp"

namespace frontend {

namespace {

struct PreviewSettings {
  std::vector<std::string> arguments;  // NAME OUT, or with --out-dir the names
  std::optional<std::filesystem::path> out_dir;
  std::optional<std::filesystem::path> picture;
  int wait = 1, mode = 16;
  bool aspect_4_3 = false;
  Playback playback;
};

// One preview: the pattern played by wipeplay on a fresh machine showing the
// picture, recorded into `out`. Returns wipeplay's exit status.
int record_preview(const PreviewSettings& settings, const ErasePattern& pattern, const IndexedPicture& reduced,
                   const std::filesystem::path& out) {
  // wipeplay plays a copy in the machine's own folder, under a short DOS
  // name, wherever the pattern is on the host.
  TemporaryFolder folder("preview");
  write_whole_file(folder.path() / "preview.wpt", std::span<const uint8_t>(pattern.cell, PATTERN_CELLS));
  std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
  show_picture(*state, reduced);
  save_state(folder.path() / "machine.state", *state);
  RunOptions options;
  options.state_path = folder.path() / "machine.state";
  options.recording = recording_writer(out == "-" ? out : std::filesystem::absolute(out),
                                       {.plays = settings.playback.plays, .hold_cs = settings.playback.hold_cs()});
  options.look.aspect_4_3 = settings.aspect_4_3;
  options.program = "wipeplay";
  options.arguments = {"preview", std::to_string(settings.wait)};
  WorkingFolder inside(folder.path());
  return run_program(options);
}

// Each pattern into OUT_DIR/<its name>.gif, as many at once as there are
// cores, each in a process of its own (a run keeps its machine, folder and
// signals to itself). Returns the first failing status, or 0.
int record_previews(const PreviewSettings& settings, const std::vector<ErasePattern>& patterns,
                    const IndexedPicture& reduced, const std::vector<std::filesystem::path>& outs) {
  const size_t at_once = std::max(1u, std::thread::hardware_concurrency());
  std::fflush(nullptr);
  std::vector<pid_t> running;
  int status = 0;
  // One line for the whole batch, the previews done and the time left; each
  // preview's own run stays silent, so that their lines do not fight.
  const bool show_progress = ::isatty(STDERR_FILENO) == 1 && !quiet();
  const auto started = std::chrono::steady_clock::now();
  size_t done = 0;
  bool shown = false;
  const auto reap_one = [&] {
    int child = 0;
    const pid_t pid = ::wait(&child);
    if (pid < 0) return;
    running.erase(std::remove(running.begin(), running.end(), pid), running.end());
    const int code = WIFEXITED(child) ? WEXITSTATUS(child) : 128 + WTERMSIG(child);
    if (status == 0) status = code;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (show_progress && ++done < patterns.size() && wall >= 2) {
      std::fprintf(stderr, "\r%s\033[K", progress_line("previews", "previews", done, patterns.size(), wall).c_str());
      shown = true;
    }
  };
  for (size_t i = 0; i < patterns.size(); ++i) {
    while (running.size() >= at_once) reap_one();
    const pid_t pid = ::fork();
    if (pid < 0) throw Failure(FailureKind::machine, "cannot start a preview: " + std::string(std::strerror(errno)));
    if (pid == 0) {
      set_quiet(true);
      int code;
      try {
        code = record_preview(settings, patterns[i], reduced, outs[i]);
      } catch (...) {
        code = report_failure(current_failure());
      }
      std::fflush(nullptr);
      ::_exit(code);
    }
    running.push_back(pid);
  }
  while (!running.empty()) reap_one();
  if (shown) std::fputs("\r\033[K", stderr);
  return status;
}

}  // namespace

void add_pattern_preview_command(CLI::App& pattern, int& status) {
  auto settings = std::make_shared<PreviewSettings>();
  CLI::App* preview =
      pattern.add_subcommand("preview", "Record wipeplay dissolving a picture with a pattern, as a GIF");
  preview
      ->add_option("NAME OUT", settings->arguments,
                   "Pattern name (NAME.wpt), or a bundled kind such as spiral, and OUT.gif to write (- for standard "
                   "output); with --out-dir, one or more pattern names")
      ->required()
      ->expected(1, -1);
  preview->add_option("--out-dir", settings->out_dir,
                      "Record each pattern named into DIR/NAME.gif, as many at once as there are cores")
      ->option_text("DIR");
  preview->add_option("--picture", settings->picture,
                      "Picture to dissolve, fitted as velca picture does (default: the demo picture; - for standard input)")
      ->option_text("FILE");
  preview->add_option("--wait", settings->wait, "wipeplay's wait digit: retraces after each step (default 1)")
      ->option_text("N")
      ->transform(decimal())
      ->check(CLI::Range(0, 9));
  preview->add_option("--mode", settings->mode, "16 colours (planes, the default) or 256 colours (packed picture)")
      ->option_text("16|256")
      ->transform(decimal())
      ->check(CLI::IsMember({16, 256}));
  add_playback_options(*preview, settings->playback);
  add_aspect_option(*preview, settings->aspect_4_3,
                    "square: a 640 x 400 GIF, pixel for pixel (default); 4:3: 640 x 480, as the PC-98 monitor "
                    "shows it");
  preview->footer(
      "With --once --hold 0, the same recording as `velca picture [--mode 256] IMAGE` on a fresh machine followed "
      "by `velca run --record OUT.gif wipeplay NAME N`, without touching your machine. With --out-dir, each GIF is "
      "the one its own `velca pattern preview NAME DIR/NAME.gif` would write.");
  preview->callback([settings, &status] {
    std::vector<std::string> names = settings->arguments;
    std::vector<std::filesystem::path> outs;
    if (settings->out_dir) {
      for (const std::string& name : names)
        outs.push_back(*settings->out_dir / (std::filesystem::path(name).filename().string() + ".gif"));
    } else {
      if (names.size() != 2) throw CLI::ValidationError("NAME OUT", "needs a pattern name and OUT.gif (or --out-dir)");
      outs.push_back(names.back());
      names.pop_back();
    }
    for (const std::filesystem::path& out : outs) check_recording_name(out);
    const PictureMode mode = settings->mode == 256 ? PictureMode::colour256 : PictureMode::colour16;
    // Everything about the input is checked before anything is written.
    std::vector<ErasePattern> patterns;
    for (const std::string& name : names) patterns.push_back(load_whole_pattern(name));
    const IndexedPicture reduced = settings->picture
                                       ? screen_picture(read_picture_file(*settings->picture), PictureSettings{.mode = mode})
                                       : demo_picture(mode);
    if (!settings->out_dir) {
      status = record_preview(*settings, patterns.front(), reduced, outs.front());
      return;
    }
    std::filesystem::create_directories(*settings->out_dir);
    status = record_previews(*settings, patterns, reduced, outs);
  });
}

}  // namespace frontend
