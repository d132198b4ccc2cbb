#include "patterns/rule_image.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "patterns/pattern_store.hpp"
#include "media/picture_gate.hpp"
#include "media/png_file.hpp"
#include "files/output_file.hpp"

namespace frontend {
namespace {

std::string lower_extension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The 8-bit grey level of a pixel of the tile.
uint8_t grey_level(const ErasePattern& pattern, RulePolarity polarity, int x, int y) {
  const uint8_t step = pattern.cell[(y % PATTERN_SIDE) * PATTERN_SIDE + x % PATTERN_SIDE];
  return polarity == RulePolarity::black_first ? step : uint8_t(255 - step);
}

// The grey level of each pixel of the image. The tile repeats, so each of
// its 16 lines is worked out once and copied down the image.
std::vector<uint8_t> grey_levels(const ErasePattern& pattern, RulePolarity polarity, int width, int height) {
  std::vector<uint8_t> grey(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    uint8_t* line = &grey[size_t(y) * width];
    if (y >= PATTERN_SIDE) {
      std::memcpy(line, &grey[size_t(y % PATTERN_SIDE) * width], size_t(width));
      continue;
    }
    for (int x = 0; x < width; ++x) line[x] = grey_level(pattern, polarity, x, y);
  }
  return grey;
}

// Binary PGM with maxval 65535: the 8-bit levels times 257, big-endian. The
// image repeats every 16 lines, so only those are made, and the file is
// written as the header and that block again and again (its first lines
// last, where the height is no multiple of 16), in one gathered write.
void write_pgm(const std::filesystem::path& path, const ErasePattern& pattern, RulePolarity polarity, int width,
               int height) {
  const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n65535\n";
  const int lines = std::min(height, int(PATTERN_SIDE));
  const size_t line_bytes = size_t(width) * 2;
  std::vector<uint8_t> block(line_bytes * lines);
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* sample = &block[y * line_bytes + 2 * x];
      sample[0] = sample[1] = grey_level(pattern, polarity, x, y);
    }
  std::vector<std::span<const uint8_t>> pieces{{reinterpret_cast<const uint8_t*>(header.data()), header.size()}};
  for (int y = 0; y + lines <= height; y += lines) pieces.emplace_back(block);
  if (height % lines) pieces.push_back(std::span<const uint8_t>(block).first(line_bytes * (height % lines)));
  OutputFile file(path);
  file.write(pieces);
  file.commit();
}

bool repeats_every_tile(const GreyImage& image) {
  if (image.width < PATTERN_SIDE || image.height < PATTERN_SIDE) return false;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.level[size_t(y) * image.width + x] !=
          image.level[size_t(y % PATTERN_SIDE) * image.width + x % PATTERN_SIDE])
        return false;
  return true;
}

// Each cell's level summed over the part of the image it covers, every pixel
// weighted by the area it shares with the cell. All cells cover the same
// area, so the sums order like averages, without rounding.
std::vector<int64_t> cell_levels(const GreyImage& image) {
  std::vector<int64_t> cells(PATTERN_CELLS);
  if (repeats_every_tile(image)) {
    for (int i = 0; i < PATTERN_CELLS; ++i)
      cells[i] = image.level[size_t(i / PATTERN_SIDE) * image.width + i % PATTERN_SIDE];
    return cells;
  }
  // In units of 1/16 pixel, cell c spans [c * size, (c + 1) * size) and pixel p [16 p, 16 p + 16).
  auto overlap = [](int cell, int pixel, int size) {
    const long low = std::max<long>(long(cell) * size, 16L * pixel);
    const long high = std::min<long>(long(cell + 1) * size, 16L * pixel + 16);
    return std::max(0L, high - low);
  };
  for (int cy = 0; cy < PATTERN_SIDE; ++cy)
    for (int cx = 0; cx < PATTERN_SIDE; ++cx) {
      int64_t sum = 0;
      for (int y = cy * image.height / 16; y <= std::min(image.height - 1, (cy + 1) * image.height / 16); ++y) {
        const long wy = overlap(cy, y, image.height);
        for (int x = cx * image.width / 16; x <= std::min(image.width - 1, (cx + 1) * image.width / 16); ++x)
          sum += wy * overlap(cx, x, image.width) * image.level[size_t(y) * image.width + x];
      }
      cells[cy * PATTERN_SIDE + cx] = sum;
    }
  return cells;
}

// What the image loses on its way into the tile, a line each.
std::vector<std::string> losses(const std::string& file_name, const GreyImage& image,
                                const std::vector<int64_t>& levels) {
  std::vector<std::string> lines;
  const std::string name = display_name(file_name), size = std::to_string(image.width) + " x " + std::to_string(image.height);
  if (image.width != image.height && !repeats_every_tile(image))
    lines.push_back(name + " is " + size + ", not square: it was squeezed into the 16 x 16 tile, its columns and lines "
                           "scaled apart; give a square picture, or one tile or one that repeats every 16 pixels");
  std::vector<int64_t> distinct = levels;
  std::sort(distinct.begin(), distinct.end());
  const size_t count = size_t(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
  if (count < PATTERN_CELLS)
    lines.push_back(name + " has " + std::to_string(count) + (count == 1 ? " grey level" : " distinct grey levels") +
                    " over the tile's 256 cells, too few to order 256 steps: cells of equal grey were ordered by " +
                    "their place, row by row");
  return lines;
}

}  // namespace

const std::vector<RuleTool>& rule_tools() {
  static const char* const kMlt = "reads a PGM at up to 16 bits and other pictures only through video levels (220 greys)";
  static const std::vector<RuleTool> tools = {
      {"mlt", RulePolarity::black_first, "pgm", kMlt},
      {"kdenlive", RulePolarity::black_first, "pgm", kMlt},
      {"shotcut", RulePolarity::black_first, "pgm", kMlt},
      {"flowblade", RulePolarity::black_first, "pgm", kMlt},
      {"obs", RulePolarity::black_first, "png", "reads its luma images as pictures, not PGM"},
      {"renpy", RulePolarity::white_first, "png", "reads its rule images as pictures, not PGM"},
  };
  return tools;
}

const RuleTool& rule_tool(const std::string& name) {
  std::string known;
  for (const RuleTool& tool : rule_tools()) {
    if (name == tool.name) return tool;
    known += (known.empty() ? "" : ", ") + std::string(tool.name);
  }
  throw Failure(FailureKind::bad_input, "unknown tool '" + name + "' (" + known + ")");
}

void write_rule_image(const ErasePattern& pattern, RulePolarity polarity, int width, int height,
                      const std::filesystem::path& path, const std::string& format) {
  const std::string extension = format.empty() ? lower_extension(path) : "." + format;
  if (extension != ".pgm" && extension != ".png")
    throw Failure(FailureKind::bad_input, path.string() + ": the rule image's name must end in .png or .pgm");
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
      long(width) * height > kMaxPicturePixels)
    throw Failure(FailureKind::bad_input, "a rule image of " + std::to_string(width) + " x " + std::to_string(height) +
                                              " pixels is empty or too large");
  if (extension == ".pgm")
    write_pgm(path, pattern, polarity, width, height);
  else
    write_grey_png(path, grey_levels(pattern, polarity, width, height).data(), width, height);
}

ErasePattern read_rule_image(const PictureFile& file, RulePolarity polarity, std::vector<std::string>* warnings) {
  const GreyImage image = decode_grey_picture(file);
  std::vector<int64_t> levels = cell_levels(image);
  if (warnings) *warnings = losses(file.name, image, levels);
  if (polarity == RulePolarity::white_first)
    for (int64_t& level : levels) level = -level;
  std::array<int, PATTERN_CELLS> cells;
  std::iota(cells.begin(), cells.end(), 0);
  std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) { return levels[a] < levels[b]; });
  ErasePattern pattern{};
  for (int rank = 0; rank < PATTERN_CELLS; ++rank) pattern.cell[cells[rank]] = static_cast<unsigned char>(rank);
  return pattern;
}

ErasePattern read_rule_image(const std::filesystem::path& path, RulePolarity polarity,
                             std::vector<std::string>* warnings) {
  return read_rule_image(read_picture_file(path, PictureUse::rule_image), polarity, warnings);
}

}  // namespace frontend
