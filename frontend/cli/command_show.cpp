// velca show: the machine's screen in a window, as it stands, until closed.
#include <sys/stat.h>

#include <optional>
#include <utility>

#include "cli/commands.hpp"
#include "files/failure.hpp"
#include "state/state_file.hpp"
#include "window/window.hpp"

namespace frontend {
namespace {

// One version of the state file: it is only ever replaced whole (a new file
// renamed over it), so a new version has a new inode or modification time.
struct FileVersion {
  ino_t inode;
  long long modified_ns;
  off_t size;
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

std::optional<FileVersion> version_of(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileVersion{status.st_ino, status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec, status.st_size};
}

}  // namespace

void add_show_command(CLI::App& app, int& status) {
  struct Settings {
    std::optional<std::filesystem::path> state;
    PictureLook look;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* show = app.add_subcommand("show", "Show the machine's screen in a window until the window is closed");
  add_state_option(*show, settings->state);
  add_window_options(*show, settings->look);
  show->callback([settings, &status] {
    if (!display_in_environment())
      throw Failure(FailureKind::machine,
                    "no display to open a window on (DISPLAY or WAYLAND_DISPLAY); 'velca screenshot FILE.png' writes "
                    "what the screen shows");
    const std::filesystem::path path = state_path_or_default(settings->state);
    // A state file is only ever replaced whole, so it reads safely while a program runs on it.
    std::unique_ptr<pc98::MachineState> state = load_or_boot_state(path);
    std::optional<FileVersion> shown_version = version_of(path);
    const std::unique_ptr<WindowedHost> window = make_window_host({.headless = {},
                                                                   .real_time = true,
                                                                   .window_mouse = false,
                                                                   .look = settings->look,
                                                                   .title = path.filename().string() + " - Velca"});
    if (!window->open()) throw Failure(FailureKind::machine, window->open_error());
    // Another command that changes the machine replaces the file: the window follows.
    bool first = true;
    window->follow([&]() -> const pc98::MachineState* {
      if (std::exchange(first, false)) return state.get();
      const std::optional<FileVersion> now = version_of(path);
      if (now == shown_version) return nullptr;
      try {
        std::unique_ptr<pc98::MachineState> newer = load_or_boot_state(path);
        state = std::move(newer);
        shown_version = now;
        return state.get();
      } catch (...) {
        return nullptr;  // a file that cannot be read now leaves the last picture standing
      }
    });
    status = 0;
  });
}

}  // namespace frontend
