// What the page's script calls (velca-page.js): the page's one machine, kept
// between programs as a state file keeps it, the two programs run on it, and
// the pattern tools. Text arrives in UTF-8, the page's encoding, and reaches
// the programs in Shift JIS by the same rule as the native command line. A
// failure leaves everything as it was and its message for velca_page_message().
#include <emscripten.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "headless/headless_host.hpp"
#include "media/demo_picture.hpp"
#include "media/gif_recorder.hpp"
#include "media/picture_road.hpp"
#include "patterns/pattern_generators.hpp"
#include "patterns/pattern_show.hpp"
#include "patterns/pattern_store.hpp"
#include "patterns/rule_image.hpp"
#include "pc98/boot.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"
#include "run/programs.hpp"
#include "state/state_codec.hpp"
#include "text/host_text.hpp"
#include "web/page_host.hpp"

namespace frontend {
namespace {

std::unique_ptr<pc98::MachineState> g_machine = pc98::boot_state(pc98::ColourMode::colour16);
std::vector<uint8_t> g_saved;
std::string g_message, g_text;
// The picture file the page handed over last, as it came (its bytes are
// checked and decoded here, never by the browser).
PictureFile g_picture;

PageHost& canvas() {
  static PageHost host(PageHostOptions{});
  return host;
}

// Runs `work`; 0 when it went through, else the failure's exit status with its message kept.
template <typename Work>
int reporting(Work&& work) {
  try {
    work();
    g_message.clear();
    return 0;
  } catch (const Failure& failure) {
    g_message = failure.what();
    return exit_status(failure.kind());
  } catch (const std::exception& failure) {
    g_message = failure.what();
    return 1;
  }
}

// The program on a machine, with its command tail (UTF-8) in Shift JIS, split as DOS splits it.
int run_on(pc98::Machine& machine, const std::string& program, const std::string& tail) {
  const ProgramMain entry = find_program(program);
  if (!entry) throw Failure(FailureKind::machine, "no program named '" + program + "' is installed on this machine");
  std::vector<std::string> words = dos_argument_vector(program, {host_text_to_shift_jis(tail)});
  pc98::MachineBinding binding(machine);
  try {
    return call_program(entry, words);
  } catch (const pc98::MachineStop& stop) {
    g_message = stop.what();
    return stop.exit_status();
  }
}

FitMode fit_mode(int code) { return code == 1 ? FitMode::fill : code == 2 ? FitMode::stretch : FitMode::fit; }

}  // namespace
}  // namespace frontend

using namespace frontend;

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* velca_page_message() { return g_message.c_str(); }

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

// Runs a program on the page's machine, drawing on the canvas in real time
// (or at full speed), optionally recorded as a GIF; returns its exit status.
// The machine is kept as the program left it, also when it was stopped.
EMSCRIPTEN_KEEPALIVE int velca_page_run(const char* program, const char* tail, int real_time, const char* record_path) {
  std::optional<GifRecorder> recorder;
  int status = 0;
  const int failed = reporting([&] {
    if (*record_path) recorder.emplace(record_path, *g_machine, GifRecorderOptions{});
    PageHost host(PageHostOptions{
        .real_time = real_time != 0,
        .on_frame = [&](const pc98::MachineState& shown, const pc98::ChangedLines& changed) {
          if (recorder) recorder->frame(shown, changed);
        }});
    pc98::Machine machine(host, *g_machine);
    status = run_on(machine, program, tail);
    *g_machine = machine.state();
    if (recorder) recorder->finish(*g_machine);
  });
  canvas().show(*g_machine);
  return failed ? failed : status;
}

// Room for a picture file of `size` bytes named `name`, for the page to fill
// before it calls velca_page_picture, _preview or _rule_import; 0, with the
// message, for a file larger than any picture read.
EMSCRIPTEN_KEEPALIVE uint8_t* velca_page_picture_bytes(const char* name, double size) {
  g_picture = {display_name(std::string(name)), {}};
  const int failed = reporting([&] {
    if (size > double(kMaxPictureFileBytes))
      throw Failure(FailureKind::bad_input, g_picture.name + ": cannot read the picture: more than " +
                                                std::to_string(kMaxPictureFileBytes) + " bytes");
    g_picture.bytes.resize(static_cast<size_t>(size));
  });
  return failed ? nullptr : reinterpret_cast<uint8_t*>(g_picture.bytes.data());
}

// The picture handed over onto the graphics screen, fitted and reduced as velca picture does.
// `monitor_aspect`: fitted for the PC-98 monitor's tall pixels (velca picture's
// default), else as if they were square.
EMSCRIPTEN_KEEPALIVE int velca_page_picture(int colour256, int fit, int dither, int monitor_aspect) {
  return reporting([&] {
    const PictureLook look{.mode = colour256 ? PictureMode::colour256 : PictureMode::colour16,
                           .fit = fit_mode(fit),
                           .pixel_height = monitor_aspect ? kMonitorPixelHeight : 1,
                           .dither = dither != 0};
    show_picture(*g_machine, screen_picture(g_picture, look));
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

// The picture handed over, as a rule image.
EMSCRIPTEN_KEEPALIVE int velca_page_rule_import(const char* tool, const char* name) {
  return reporting([&] { save_pattern(name, read_rule_image(g_picture, polarity_for_tool(tool))); });
}

// velca pattern preview: wipeplay over a picture (the one handed over when
// `with_picture`, else the demo's; fitted for the monitor) on a machine of
// its own, in virtual time, recorded as a GIF.
EMSCRIPTEN_KEEPALIVE int velca_page_preview(const char* name, int wait, int colour256, int with_picture,
                                            const char* out_path) {
  int status = 0;
  const int failed = reporting([&] {
    const PictureLook look{.mode = colour256 ? PictureMode::colour256 : PictureMode::colour16};
    load_whole_pattern(name);
    const IndexedPicture picture = with_picture ? screen_picture(g_picture, look) : screen_picture(demo_picture(), look);
    std::unique_ptr<pc98::MachineState> state = pc98::boot_state(pc98::ColourMode::colour16);
    show_picture(*state, picture);
    // As velca pattern preview records by default: played for ever, the first
    // and the last picture standing a second longer.
    GifRecorder recorder(out_path, *state, GifRecorderOptions{.plays = 0, .hold_cs = 100});
    HeadlessHost host(HeadlessOptions{.on_frame = [&](const pc98::MachineState& shown, const pc98::ChangedLines& changed) {
      recorder.frame(shown, changed);
    }});
    pc98::Machine machine(host, *state);
    status = run_on(machine, "wipeplay", std::string(name) + " " + std::to_string(wait));
    recorder.finish(machine.state());
  });
  return failed ? failed : status;
}

}  // extern "C"
