// velca pattern: patterns made without the editor, looked at, and exchanged
// with other tools as rule images.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.hpp"
#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "media/demo_picture.hpp"
#include "media/picture_image.hpp"
#include "media/picture_road.hpp"
#include "media/png_file.hpp"
#include "patterns/pattern_generators.hpp"
#include "patterns/pattern_list.hpp"
#include "patterns/pattern_sheet.hpp"
#include "patterns/pattern_show.hpp"
#include "patterns/pattern_store.hpp"
#include "patterns/pattern_transform.hpp"
#include "patterns/rule_image.hpp"

namespace frontend {
namespace {

constexpr const char* kPolarityHelp =
    "Which grey goes first, by the tool: mlt, kdenlive, shotcut, flowblade (MLT's luma transition raises "
    "a threshold from black to white) and obs (OBS's luma wipe): black first, white last; renpy: white first, black "
    "last, as Ren'Py's ImageDissolve dissolves white pixels first (with its reverse=True, black first). Default: "
    "black first, grey level = step";

// --for TOOL, one of the rule tools by name.
CLI::Option* add_tool_option(CLI::App& command, std::string& tool, const std::string& help) {
  std::vector<std::string> names;
  std::string shown;
  for (const RuleTool& known : rule_tools()) {
    names.emplace_back(known.name);
    shown += (shown.empty() ? "" : "|") + std::string(known.name);
  }
  return command.add_option("--for", tool, help)->option_text(shown)->check(CLI::IsMember(names));
}

constexpr const char* kPatternNameHelp =
    "Pattern name (NAME.wpt, cut at its first \".\"), or a bundled kind such as spiral";
// Saves the pattern and, when the name rule made the file other than the name
// given with ".wpt" appended, says which file it wrote.
void save_and_tell(const std::string& name, const ErasePattern& pattern) {
  const std::string path = save_pattern(name, pattern);
  if (path != name + ".wpt" && path != name) report_info("wrote " + escaped_name(path));
}

RulePolarity polarity_of(const std::string& tool) {
  return tool.empty() ? RulePolarity::black_first : polarity_for_tool(tool);
}

// "WxH" (or "W×H"): a width and a height of at least one pixel, within what
// a picture may hold. Anything else is the command line's fault (usage).
std::pair<int, int> parse_size(const std::string& text) {
  size_t cut = text.find_first_of("xX"), skip = 1;
  if (cut == std::string::npos && (cut = text.find("\u00D7")) != std::string::npos) skip = 2;
  auto side = [&](const std::string& digits) {
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
      throw Failure(FailureKind::usage, "--size " + text + ": give it as WIDTHxHEIGHT, for example 640x400");
    return std::stoi(digits);
  };
  if (cut == std::string::npos) side("");
  const int width = side(text.substr(0, cut)), height = side(text.substr(cut + skip));
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
      long(width) * height > kMaxPicturePixels)
    throw Failure(FailureKind::usage, "--size " + text + ": each side 1 to " + std::to_string(kMaxPictureSide) +
                                          " pixels, and at most " + std::to_string(kMaxPicturePixels / 1'000'000) +
                                          " million in all");
  return {width, height};
}

void add_new(CLI::App& pattern, int& status) {
  struct Settings {
    std::string kind, name;
    uint64_t seed = kDefaultRandomSeed;
    bool reverse = false;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* command = pattern.add_subcommand("new", "Write a pattern of a classic kind, every step 0-255 once");
  std::vector<std::string> kinds;
  for (std::string_view kind : pattern_kinds()) kinds.emplace_back(kind);
  command->add_option("KIND", settings->kind, "bayer, random, spiral, rows, columns, diagonal or circle")
      ->required()
      ->check(CLI::IsMember(kinds));
  command->add_option("NAME", settings->name, "Pattern file: its name cut at the first \".\", \".wpt\" appended")->required();
  CLI::Option* seed = command->add_option(
      "--seed", settings->seed, "Seed of the random order (default " + std::to_string(kDefaultRandomSeed) + ")")
      ->option_text("N")
      ->transform(decimal());
  command->add_flag("--reverse", settings->reverse, "Play it backwards: the last step first");
  command->callback([settings, seed, &status] {
    if (seed->count() && settings->kind != "random")
      throw Failure(FailureKind::usage, "--seed is only for the random kind");
    const ErasePattern made = *generate_pattern(settings->kind, settings->seed);
    save_and_tell(settings->name, settings->reverse ? reversed_pattern(made) : made);
    status = 0;
  });
}

void add_show(CLI::App& pattern, int& status) {
  struct Settings {
    std::string name;
    std::optional<std::filesystem::path> png;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* command = pattern.add_subcommand("show", "Print a pattern's table of steps, or draw it as a picture");
  command->add_option("NAME", settings->name, kPatternNameHelp)->required();
  command->add_option("--png", settings->png, "Draw the tile magnified into FILE.png instead (- for standard output)")
      ->option_text("FILE");
  command->callback([settings, &status] {
    if (settings->png) check_output_name(*settings->png, ".png", "PNG");
    const ErasePattern shown = load_whole_pattern(settings->name);
    if (settings->png)
      write_pattern_picture(shown, *settings->png);
    else
      std::fputs(pattern_table(shown).c_str(), stdout);
    status = 0;
  });
}

void add_export(CLI::App& pattern, int& status) {
  struct Settings {
    std::string name, size = "640x400", tool, format;
    std::filesystem::path out;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* command = pattern.add_subcommand("export", "Write a pattern as a greyscale rule image (luma map)");
  command->add_option("NAME", settings->name, kPatternNameHelp)->required();
  command->add_option("OUT", settings->out,
                      "OUT.pgm (16 bits: step x 257) or OUT.png (8 bits: the step); - for standard output")
      ->required();
  command->add_option("--format", settings->format, "The format written to - (default png); a file's name says its own")
      ->option_text("pgm|png")
      ->check(CLI::IsMember({"pgm", "png"}));
  command->add_option("--size", settings->size, "Image size, the tile repeated (default 640x400)")
      ->option_text("WxH");
  add_tool_option(*command, settings->tool, std::string(kPolarityHelp) + "; it also says the format that tool reads");
  command->callback([settings, &status] {
    check_output_name(settings->out, std::vector<std::string>{".pgm", ".png"}, "PGM and PNG");
    const bool to_standard_output = settings->out == "-";
    if (!settings->format.empty() && !to_standard_output)
      throw Failure(FailureKind::usage, "--format is for - (standard output); a file's name says its format");
    const auto [width, height] = parse_size(settings->size);
    const RulePolarity polarity = polarity_of(settings->tool);
    const std::string format = to_standard_output ? (settings->format.empty() ? "png" : settings->format) : "";
    write_rule_image(load_whole_pattern(settings->name), polarity, width, height, settings->out, format);
    if (settings->tool.empty()) {
      status = 0;
      return;
    }
    // A tool that reads another format than the one written takes fewer steps from it.
    std::string written = format.empty() ? settings->out.extension().string().substr(1) : format;
    for (char& c : written) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const RuleTool& tool = rule_tool(settings->tool);
    if (written != tool.format)
      report_notice(std::string("note: ") + tool.name + " " + tool.reads + "; for all 256 steps there, write ." +
                    tool.format + (to_standard_output ? " (--format " + std::string(tool.format) + ")" : ""));
    status = 0;
  });
}

void add_import(CLI::App& pattern, int& status) {
  struct Settings {
    std::filesystem::path image;
    std::string name, tool;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* command = pattern.add_subcommand("import", "Make a pattern from a greyscale rule image");
  command->add_option("IMAGE", settings->image, "A PGM, a PPM or any picture velca picture reads (- for standard input): 16 x 16, repeating every 16 "
                      "pixels, or scaled")
      ->required();
  command->add_option("NAME", settings->name, "Pattern name to write")->required();
  add_tool_option(*command, settings->tool, "The tool the image was made for. " + std::string(kPolarityHelp));
  command->footer("A picture that is not square is squeezed into the tile, and one with fewer than 256 distinct greys "
                  "over the tile's cells orders the equal ones by place: each says so in a warning.");
  command->callback([settings, &status] {
    std::vector<std::string> warnings;
    const ErasePattern pattern = read_rule_image(settings->image, polarity_of(settings->tool), &warnings);
    for (const std::string& warning : warnings) report_notice("warning: " + warning);
    save_and_tell(settings->name, pattern);
    status = 0;
  });
}

void add_transform(CLI::App& pattern, int& status) {
  struct Settings {
    std::string name, out, mirror;
    PatternTransform transform;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* command =
      pattern.add_subcommand("transform", "Write a pattern played backwards, turned or mirrored into another file");
  command->add_option("NAME", settings->name, kPatternNameHelp)->required();
  command->add_option("OUT", settings->out, "Pattern file to write: its name cut at the first \".\", \".wpt\" appended")
      ->required();
  command->add_flag("--reverse", settings->transform.reverse, "Play it backwards: the last step first");
  command->add_option("--rotate", settings->transform.rotate,
                      "Turn the tile clockwise by 90, 180 or 270 degrees (with 90 the top row becomes the right "
                      "column)")
      ->option_text("90|180|270")
      ->transform(decimal())
      ->check(CLI::IsMember({90, 180, 270}));
  command->add_option("--mirror", settings->mirror, "Mirror the tile: x swaps left and right, y swaps top and bottom")
      ->option_text("x|y")
      ->check(CLI::IsMember({"x", "y"}));
  command->footer("Several may be given: the mirror is applied first, then the turn, then the reversal.");
  command->callback([settings, &status] {
    if (!settings->mirror.empty()) settings->transform.mirror = settings->mirror[0];
    if (settings->transform.empty())
      throw Failure(FailureKind::usage, "say how to transform the pattern: --reverse, --rotate or --mirror");
    save_and_tell(settings->out, transformed_pattern(load_whole_pattern(settings->name), settings->transform));
    status = 0;
  });
}

void add_sheet(CLI::App& pattern, int& status) {
  struct Settings {
    std::filesystem::path out;
    std::vector<std::string> names;
    std::optional<std::filesystem::path> picture;
  };
  auto settings = std::make_shared<Settings>();
  CLI::App* command = pattern.add_subcommand(
      "sheet", "Draw a contact sheet: each pattern's name, order picture and a picture half dissolved");
  command->add_option("OUT", settings->out, "OUT.png to write (- for standard output)")->required();
  command->add_option("NAME", settings->names,
                      "Patterns (NAME.wpt, or a bundled kind) and folders of .wpt files (default: the bundled "
                      "patterns)");
  command->add_option("--picture", settings->picture,
                      "Picture to dissolve, fitted as velca picture does (default: the demo picture; - for standard input)")
      ->option_text("FILE");
  command->footer("The order picture shades each cell from black (step 0) to white (step 255); the other shows the "
                  "middle of the picture, at the screen's own scale, once steps 0-127 have erased it.");
  command->callback([settings, &status] {
    check_output_name(settings->out, ".png", "PNG");
    const std::vector<SheetEntry> entries = sheet_entries(settings->names);
    const RgbImage picture =
        settings->picture ? fitted_picture(read_picture_file(*settings->picture, PictureUse::screen), PictureSettings{}) : demo_rgb_picture();
    const RgbImage sheet = contact_sheet(entries, picture);
    write_png(settings->out, sheet.rgb.data(), sheet.width, sheet.height);
    status = 0;
  });
}

void add_list(CLI::App& pattern, int& status) {
  CLI::App* command = pattern.add_subcommand("list", "List the bundled patterns, with where they are, and those here");
  command->callback([&status] {
    std::fputs(pattern_listing(bundled_patterns(), ".").c_str(), stdout);
    status = 0;
  });
}

}  // namespace

void add_pattern_command(CLI::App& app, int& status) {
  CLI::App* pattern = app.add_subcommand("pattern", "Make, look at, preview and exchange patterns without the editor");
  pattern->require_subcommand(1);
  add_list(*pattern, status);
  add_new(*pattern, status);
  add_show(*pattern, status);
  add_export(*pattern, status);
  add_import(*pattern, status);
  add_transform(*pattern, status);
  add_sheet(*pattern, status);
  add_pattern_preview_command(*pattern, status);
}

}  // namespace frontend
