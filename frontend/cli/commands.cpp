#include "cli/commands.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "files/failure.hpp"
#include "media/gif_recorder.hpp"
#include "state/state_file.hpp"

namespace frontend {

void add_state_option(CLI::App& command, std::optional<std::filesystem::path>& state) {
  command.add_option("--state", state, "Machine state file (default: $XDG_STATE_HOME/velca/machine.state)")
      ->option_text("FILE");
}

std::filesystem::path state_path_or_default(const std::optional<std::filesystem::path>& state) {
  return state ? *state : default_state_path();
}

const CLI::Validator& decimal() {
  static const CLI::Validator validator(
      [](std::string& text) -> std::string {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
          return "'" + text + "' is not a decimal number";
        text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
        return {};
      },
      "", "decimal");
  return validator;
}

void add_window_options(CLI::App& command, PictureLook& look) {
  command.add_option("--scale", look.scale, "Enlarge the picture N times (default 2, or less to fit the desktop)")
      ->option_text("N")
      ->transform(decimal())
      ->check(CLI::Range(1, 16));
  add_aspect_option(command, look.aspect_4_3,
                    "square: pixels as they are (default); 4:3: the PC-98 monitor's picture, 640 x 480 at scale 1");
}

void add_aspect_option(CLI::App& command, bool& aspect_4_3, const std::string& help) {
  command
      .add_option_function<std::string>(
          "--aspect", [&aspect_4_3](const std::string& aspect) { aspect_4_3 = aspect == "4:3"; }, help)
      ->option_text("square|4:3")
      ->check(CLI::IsMember({"square", "4:3"}));
}

void add_playback_options(CLI::App& command, Playback& playback) {
  std::ostringstream hold_default;
  hold_default << kWatchedHoldCs / 100.0;
  CLI::Option* loop =
      command.add_option("--loop", playback.plays, "Play N times (default " + std::to_string(kWatchedPlays) + ": for ever)")
          ->option_text("N")
          ->check(CLI::Range(0, kMaxPlays))
          ->each([&playback](const std::string&) { playback.plays_given = true; });
  command
      .add_flag_function("--once",
                         [&playback](int64_t) {
                           playback.plays = 1;
                           playback.plays_given = true;
                         },
                         "Play once (--loop 1)")
      ->excludes(loop);
  command
      .add_option("--hold", playback.hold_seconds,
                  "The first and the last picture stand SECONDS longer (default " + hold_default.str() + ")")
      ->option_text("SECONDS")
      // A range alone lets "nan" through: no comparison with it is true.
      ->check([](const std::string& text) -> std::string {
        char* end = nullptr;
        const double seconds = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0' || !(seconds >= 0 && seconds <= 600))
          return "'" + text + "' is not a number of seconds from 0 to 600";
        return "";
      });
}

void check_output_name(const std::filesystem::path& path, const std::string& extension, const std::string& format) {
  check_output_name(path, std::vector<std::string>{extension}, format);
}

void check_output_name(const std::filesystem::path& path, const std::vector<std::string>& extensions,
                       const std::string& formats) {
  if (path == "-") {
    if (::isatty(STDOUT_FILENO) == 1)
      throw Failure(FailureKind::usage, "- (standard output) is a terminal; a " + formats +
                                            " file would garble it: redirect it to a file or a pipe");
    return;
  }
  std::string given = path.extension().string();
  for (char& c : given) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (std::find(extensions.begin(), extensions.end(), given) != extensions.end()) return;
  std::string names;
  for (size_t i = 0; i < extensions.size(); ++i)
    names += (i == 0 ? "*" : i + 1 == extensions.size() ? " or *" : ", *") + extensions[i];
  throw Failure(FailureKind::usage, path.string() + ": " + formats +
                                        (extensions.size() == 1 ? " is the only format" : " are the only formats") +
                                        " written here; name the file " + names + " (or - for standard output)");
}

void refuse_terminal_for_binary(const std::string& what, bool insisted) {
  if (!insisted && ::isatty(STDOUT_FILENO) == 1)
    throw Failure(FailureKind::usage, what + " is binary and standard output is a terminal; redirect it to a file or a "
                                             "pipe, or give --force to print it anyway");
}

}  // namespace frontend
