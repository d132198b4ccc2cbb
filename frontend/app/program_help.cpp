#include "app/program_help.hpp"

#include "window/window.hpp"

namespace frontend {
namespace {

constexpr const char* kMachine =
    "It runs on your default machine, kept in $XDG_STATE_HOME/velca/machine.state\n"
    "(~/.local/state/velca/machine.state): in a window when a display answers, headless\n"
    "otherwise. 'velca run [OPTIONS] PROGRAM [ARGS...]' runs it on another machine, without a\n"
    "window, recorded or traced; a pattern name starting with '-' is reached that way too\n"
    "('velca run wipeplay --help' looks for --help.wpt).\n";

constexpr const char* kOptions =
    "Options, as the first argument (every other word goes to the DOS program):\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

constexpr const char* kWipeplay =
    "Usage: wipeplay NAME [N]\n"
    "Erase the PC-98 graphics screen along the dissolve pattern NAME.wpt, waiting N vertical\n"
    "retraces (a digit 0-9, default 0) after each of its 256 steps. NAME is cut at its first\n"
    "'.' and '.wpt' is appended; where the current folder holds no such file, the bundled\n"
    "patterns (velca pattern list) are looked in, so 'wipeplay spiral 1' plays anywhere.\n"
    "Without arguments the program prints its own usage text.\n";

constexpr const char* kWipemake =
    "Usage: wipemake [NAME]\n"
    "Edit a dissolve pattern: click or drag over the 16 x 16 squares in the order in which\n"
    "their pixels should vanish (the right button takes the last one back); after the 255th\n"
    "the pattern is saved as NAME.wpt, or under the name typed at the prompt. The editor needs\n"
    "a mouse: the window's, or a script (velca run --mouse-script FILE wipemake NAME); without\n"
    "one it says so and exits with status 255.\n";

}  // namespace

std::string program_help(const std::string& program) {
  const char* about = program == "wipeplay" ? kWipeplay : program == "wipemake" ? kWipemake : nullptr;
  if (!about) return {};
  return std::string(about) + "\n" + kMachine + "\n" + window_keys_help() + "\n" + kOptions +
         "\nExit status:\n"
         "  the program's own; 125 when the machine fails (a bad or busy state file), 130 when its\n"
         "  window is closed.\n";
}

}  // namespace frontend
