// Patterns as rule images ("luma maps"): greyscale pictures in which each
// pixel's grey level says when it changes, as video editors and game engines
// use them for wipes and dissolves.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "media/picture_file.hpp"
#include "pattern/pattern.hpp"

namespace frontend {

// Which grey changes first in the tool that reads the image.
enum class RulePolarity { black_first, white_first };

// A tool that takes rule images, by the name --for gives it: which grey goes
// first there, and the format it reads every step of.
//  - MLT, and the editors on it (Kdenlive, Shotcut, Flowblade): its luma
//    transition moves a threshold up through the map, black first; it reads a
//    PGM at up to 16 bits, other pictures only through video levels.
//  - OBS's luma wipe: a pixel changes once the transition's progress passes
//    its luma, black first (its Invert box turns it round); it reads pictures.
//  - Ren'Py's ImageDissolve: white pixels dissolve first, black last (unless
//    it is given reverse=True).
struct RuleTool {
  const char* name;
  RulePolarity polarity;
  const char* format;  // "pgm" or "png"
  const char* reads;   // how, for the note on another format
};
const std::vector<RuleTool>& rule_tools();

// The tool of that name; throws Failure (bad input) for an unknown one.
const RuleTool& rule_tool(const std::string& name);
inline RulePolarity polarity_for_tool(const std::string& name) { return rule_tool(name).polarity; }

// Writes the tile repeated over width x height pixels, each pixel's grey level
// standing for its step: 16-bit PGM (step x 257) when the name ends in .pgm,
// 8-bit greyscale PNG (the step itself) when it ends in .png; `format`
// ("pgm" or "png") says which where the name does not (- for standard
// output). The file is replaced only once completely written. Throws Failure
// (bad input) for another format, a size out of range or a file that cannot
// be written.
void write_rule_image(const ErasePattern& pattern, RulePolarity polarity, int width, int height,
                      const std::filesystem::path& path, const std::string& format = {});

// The pattern that a rule image (PGM, PPM, or any picture velca picture
// reads) plays: a 16 x 16 image is the tile; a larger one that repeats every
// 16 pixels gives its first tile; any other is scaled to 16 x 16 by area
// averaging. The cells are ranked by their luma (ties by index), so the steps
// 0-255 appear once each. Throws Failure (bad input) for a picture the gate
// refuses. `warnings`, where given, gets a line for each thing the image
// loses on its way into the tile: a picture that is not square (squeezed into
// it), or one with fewer than 256 distinct levels over the cells (equal ones
// are ordered by place).
ErasePattern read_rule_image(const PictureFile& image, RulePolarity polarity,
                             std::vector<std::string>* warnings = nullptr);
// The same, read from a file (or - for standard input).
ErasePattern read_rule_image(const std::filesystem::path& path, RulePolarity polarity,
                             std::vector<std::string>* warnings = nullptr);

}  // namespace frontend
