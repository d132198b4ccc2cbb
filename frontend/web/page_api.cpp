// What the page's script calls (site/js/): the page's one machine, kept
// between programs as a state file keeps it, the two programs run on it, and
// the pattern tools. Text arrives in UTF-8, the page's encoding, and reaches
// the programs in Shift JIS by the same rule as the native command line. A
// failure leaves everything as it was and its message for velca_page_message().
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.hpp"
#include "media/demo_picture.hpp"
#include "media/gif_recorder.hpp"
#include "media/picture_road.hpp"
#include "media/png_file.hpp"
#include "patterns/pattern_generators.hpp"
#include "patterns/pattern_sheet.hpp"
#include "patterns/pattern_show.hpp"
#include "patterns/pattern_store.hpp"
#include "patterns/pattern_transform.hpp"
#include "patterns/rule_image.hpp"
#include "pc98/boot.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"
#include "run/preview.hpp"
#include "run/programs.hpp"
#include "state/state_codec.hpp"
#include "text/host_text.hpp"
#include "web/page_host.hpp"

namespace frontend {
namespace {

std::unique_ptr<pc98::MachineState> g_machine = pc98::boot_state(pc98::ColourMode::colour16);
std::vector<uint8_t> g_saved;
std::string g_message, g_text, g_warnings;

PageHost& canvas() {
  static PageHost host(PageHostOptions{});
  return host;
}

// Runs `work`; 0 when it went through, else the failure's exit status with its message kept,
// whatever was thrown taken as every entry point takes it (current_failure).
// A program that was stopped keeps the stop's reason as its message.
template <typename Work>
int reporting(Work&& work) {
  g_message.clear();
  try {
    work();
    return 0;
  } catch (...) {
    const Failure failure = current_failure();
    g_message = failure.what();
    return exit_status(failure.kind());
  }
}

bool g_stopped = false;  // the last run ended by the page's Stop

// The program on a machine, with its arguments (UTF-8) in Shift JIS, split as
// DOS splits its command tail; a character without a Shift JIS form reaches
// it as the stand-in (the page checks a name with velca_page_pattern_name first).
int run_on(pc98::Machine& machine, const std::string& program, const std::vector<std::string>& arguments) {
  const ProgramMain entry = find_program(program);
  if (!entry) throw Failure(FailureKind::machine, "no program named '" + program + "' is installed on this machine");
  std::vector<std::string> dos_arguments;
  for (const std::string& argument : arguments) dos_arguments.push_back(host_text_to_shift_jis(argument).bytes);
  std::vector<std::string> words = dos_argument_vector(program, dos_arguments);
  pc98::MachineBinding binding(machine);
  try {
    return call_program(entry, words);
  } catch (const pc98::MachineStop& stop) {
    g_message = stop.what();
    g_stopped = stop.exit_status() == kExitPageStopped;
    return stop.exit_status();
  }
}

// How far a recording in the page's worker has come, in emulated seconds.
EM_JS(void, page_progress, (double emulated_seconds), {
  if (Module.velcaProgress) Module.velcaProgress(emulated_seconds);
});

// The picture a sheet dissolves: the file's (as the page handed it over,
// through the picture gate), fitted for the monitor, or the demo's when none
// is given.
RgbImage sheet_picture(const char* path) {
  return *path ? fitted_picture(read_picture_file(path, PictureUse::screen), PictureSettings{}) : demo_rgb_picture();
}

void write_picture(const RgbImage& picture, const char* path) {
  write_png(path, picture.rgb.data(), picture.width, picture.height);
}

FitMode fit_mode(int code) { return code == 1 ? FitMode::fill : code == 2 ? FitMode::stretch : FitMode::fit; }

}  // namespace
}  // namespace frontend

using namespace frontend;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* velca_page_message() { return g_message.c_str(); }

// Whether the last program run ended because the page stopped it.
EMSCRIPTEN_KEEPALIVE int velca_page_was_stopped() { return g_stopped ? 1 : 0; }

// The machine kept from an earlier visit; a damaged one is refused and the
// machine stays as it is.
EMSCRIPTEN_KEEPALIVE int velca_page_load(const uint8_t* bytes, int size) {
  return reporting([&] { g_machine = decode_state(std::span<const uint8_t>(bytes, static_cast<size_t>(size))); });
}

// The machine's bytes, to keep in the page's storage; valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* velca_page_save(int* size) {
  g_saved = encode_state(*g_machine);
  *size = static_cast<int>(g_saved.size());
  return g_saved.data();
}

EMSCRIPTEN_KEEPALIVE void velca_page_reset(int colour256) {
  g_machine = pc98::boot_state(colour256 ? pc98::ColourMode::colour256 : pc98::ColourMode::colour16);
}

EMSCRIPTEN_KEEPALIVE void velca_page_draw() { canvas().show(*g_machine); }

// Runs a program with its `argc` arguments on the page's machine, drawing on
// the canvas in real time (or at full speed), optionally recorded as a GIF;
// returns its exit status. The machine is kept as the program left it, also
// when it was stopped.
EMSCRIPTEN_KEEPALIVE int velca_page_run(const char* program, const char* const* argv, int argc, int real_time,
                                        const char* record_path) {
  std::optional<GifRecorder> recorder;
  int status = 0;
  g_stopped = false;
  const std::vector<std::string> arguments(argv, argv + argc);
  const int failed = reporting([&] {
    if (*record_path) recorder.emplace(record_path, *g_machine, GifRecorderOptions{});
    PageHost host(PageHostOptions{
        .real_time = real_time != 0,
        .on_frame = [&](const pc98::MachineState& shown, const pc98::ChangedLines& changed) {
          if (recorder) recorder->frame(shown, changed);
        }});
    pc98::Machine machine(host, *g_machine);
    status = run_on(machine, program, arguments);
    *g_machine = machine.state();
    if (recorder) recorder->finish(*g_machine);
  });
  canvas().show(*g_machine);
  return failed ? failed : status;
}

// A picture file (as the page handed it over: the user's file mounted) onto the graphics
// screen, through the picture gate, fitted and reduced as velca picture does.
// `monitor_aspect`: fitted for the PC-98 monitor's tall pixels (velca picture's
// default), else as if they were square.
EMSCRIPTEN_KEEPALIVE int velca_page_picture(const char* path, int colour256, int fit, int dither, int monitor_aspect) {
  return reporting([&] {
    const PictureSettings look{.mode = colour256 ? PictureMode::colour256 : PictureMode::colour16,
                               .fit = fit_mode(fit),
                               .pixel_height = monitor_aspect ? kMonitorPixelHeight : 1,
                               .dither = dither != 0};
    show_picture(*g_machine, screen_picture(read_picture_file(path, PictureUse::screen), look));
    canvas().show(*g_machine);
  });
}

EMSCRIPTEN_KEEPALIVE int velca_page_pattern_new(const char* kind, double seed, int reverse, const char* name) {
  return reporting([&] {
    const std::optional<ErasePattern> made = generate_pattern(kind, static_cast<uint64_t>(seed));
    if (!made) throw Failure(FailureKind::bad_input, std::string("no pattern kind '") + kind + "'");
    save_pattern(name, reverse ? reversed_pattern(*made) : *made);
  });
}

// The name a pattern is listed and kept under in the page, which is the name
// `wipeplay` opens it by: the pattern-file rule's file name without ".wpt".
// An empty text, with the rule's message, for a name the programs cannot
// reach (the programs' name rule: a blank, nothing before the first ".",
// more than 75 bytes of Shift JIS before it, a character without a Shift JIS
// form, a "?" or "*"); the page's patterns all live in its one folder, so a
// name with a folder in it is refused too. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* velca_page_pattern_name(const char* name) {
  g_text.clear();
  reporting([&] {
    const std::string given(name);
    if (given.find_first_of("/\\") != std::string::npos)
      throw Failure(FailureKind::bad_input, given + ": not a pattern name: a pattern in the page names no folder");
    const std::string file = reachable_pattern_path(given);
    g_text = file.substr(0, file.size() - 4);
  });
  return g_text.c_str();
}

// velca pattern transform: `mirror` is "x", "y" or empty, `rotate` 0, 90,
// 180 or 270; the mirror is applied first, then the turn, then the reversal.
EMSCRIPTEN_KEEPALIVE int velca_page_pattern_transform(const char* name, const char* mirror, int rotate, int reverse,
                                                      const char* out) {
  return reporting([&] {
    PatternTransform transform{.rotate = rotate, .reverse = reverse != 0};
    if (*mirror) transform.mirror = *mirror;
    if (*mirror && mirror[1]) throw Failure(FailureKind::usage, std::string("a pattern is mirrored in x or y, not ") + mirror);
    save_pattern(out, transformed_pattern(load_whole_pattern(name), transform));
  });
}

// The pattern's table of steps, or an empty text with the failure's message.
EMSCRIPTEN_KEEPALIVE const char* velca_page_pattern_table(const char* name) {
  g_text.clear();
  reporting([&] { g_text = pattern_table(load_whole_pattern(name)); });
  return g_text.c_str();
}

EMSCRIPTEN_KEEPALIVE int velca_page_rule_export(const char* name, const char* tool, int width, int height,
                                                const char* out_path) {
  return reporting([&] { write_rule_image(load_whole_pattern(name), polarity_for_tool(tool), width, height, out_path); });
}

// The pattern written, and in velca_page_warnings() a line for each thing the
// image lost on its way into the tile (none: empty).
EMSCRIPTEN_KEEPALIVE int velca_page_rule_import(const char* image_path, const char* tool, const char* name) {
  g_warnings.clear();
  return reporting([&] {
    std::vector<std::string> warnings;
    save_pattern(name, read_rule_image(image_path, polarity_for_tool(tool), &warnings));
    for (const std::string& warning : warnings) g_warnings += warning + "\n";
  });
}

EMSCRIPTEN_KEEPALIVE const char* velca_page_warnings() { return g_warnings.c_str(); }

// velca pattern sheet: `names` one to a line (patterns, bundled kinds or
// folders; none: the bundled patterns), over the picture at `picture_path`
// (none: the demo's), as a PNG.
EMSCRIPTEN_KEEPALIVE int velca_page_pattern_sheet(const char* names, const char* picture_path, const char* out_path) {
  return reporting([&] {
    std::vector<std::string> listed;
    for (std::string_view rest = names; !rest.empty();) {
      const size_t end = std::min(rest.find('\n'), rest.size());
      if (end > 0) listed.emplace_back(rest.substr(0, end));
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    write_picture(contact_sheet(sheet_entries(listed), sheet_picture(picture_path)), out_path);
  });
}

// One card of the gallery, as the sheet draws it: the pattern's order picture
// and the picture half dissolved, each a 128 x 128 PNG.
EMSCRIPTEN_KEEPALIVE int velca_page_pattern_card(const char* name, const char* picture_path, const char* order_path,
                                                 const char* dissolve_path) {
  return reporting([&] {
    const ErasePattern pattern = load_whole_pattern(name);
    write_picture(order_picture(pattern), order_path);
    write_picture(mid_dissolve_picture(pattern, sheet_picture(picture_path)), dissolve_path);
  });
}

// velca pattern preview, as the command line makes it with the defaults it
// has for what the page does not set.
EMSCRIPTEN_KEEPALIVE int velca_page_preview(const char* name, int wait, int colour256, const char* picture_path,
                                            const char* out_path) {
  int status = 0;
  const int failed = reporting([&] {
    const PreviewOptions options{
        .wait = wait,
        .mode = colour256 ? PictureMode::colour256 : PictureMode::colour16,
        .on_retrace = [](uint64_t now_ns) { page_progress(static_cast<double>(now_ns) / 1e9); }};
    const ErasePattern pattern = load_whole_pattern(name);
    const IndexedPicture picture =
        preview_picture(*picture_path ? std::optional<std::filesystem::path>(picture_path) : std::nullopt, options.mode);
    status = record_preview(pattern, picture, options, [&](PictureShape shape) {
      return std::make_unique<GifWriter>(out_path,
                                         GifRecorderOptions{.plays = kWatchedPlays, .hold_cs = kWatchedHoldCs, .shape = shape});
    });
  });
  return failed ? failed : status;
}

}  // extern "C"
