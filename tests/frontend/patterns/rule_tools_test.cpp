// Rule images for each tool --for names: the grey its first step gets, the
// note when the file's format is not the one the tool reads whole, and the
// warnings of an import that loses something on the way into the tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/command.hpp"
#include "kit/files.hpp"
#include "media/picture_gate.hpp"
#include "media/png_file.hpp"

namespace {

using testing_support::bin;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

// What a command writes to standard error (standard output thrown away), with its status.
struct Said {
  int status;
  std::string err;
};
Said said(const std::string& arguments) {
  const auto result = run_command(velca(arguments) + " 2>&1 >/dev/null");
  return {result.status, result.out};
}

TEST(RuleTools, EachToolGetsItsPolarityAndANoteForAFormatItReadsOnlyInPart) {
  ScratchDirectory scratch("rule-tools");
  const struct {
    const char* tool;
    const char* out;
    int first_grey;  // of step 0, at the spiral's top-left corner
    bool noted;
  } cases[] = {
      {"mlt", "m.pgm", 0, false},       {"kdenlive", "k.pgm", 0, false}, {"shotcut", "s.pgm", 0, false},
      {"flowblade", "f.pgm", 0, false}, {"kdenlive", "k.png", 0, true},  {"obs", "o.png", 0, false},
      {"obs", "o.pgm", 0, true},        {"renpy", "r.png", 255, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.out);
    const Said result = said(std::string("pattern export spiral ") + c.out + " --size 32x16 --for " + c.tool);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.find(std::string("velca: note: ") + c.tool + " "), c.noted ? 0u : std::string::npos)
        << result.err;
    const std::string bytes = read_file(c.out);
    // PGM: the first 16-bit sample after the header; PNG: decoded.
    const int first = std::string(c.out).ends_with(".pgm")
                          ? uint8_t(bytes[bytes.size() - 32 * 16 * 2])
                          : frontend::decode_picture(c.out).rgb[0];
    EXPECT_EQ(first, c.first_grey);
  }
  EXPECT_EQ(said("pattern export spiral x.png --for gimp").status, 2);
  EXPECT_FALSE(std::filesystem::exists("x.png"));
}

// A greyscale picture of `width` x `height`, each pixel's grey from `grey`.
template <typename Grey>
void write_grey(const char* name, int width, int height, Grey grey) {
  std::vector<uint8_t> pixels(size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint8_t(grey(x, y));
  frontend::write_grey_png(name, pixels.data(), width, height);
}

TEST(RuleTools, AnImportSaysWhatTheImageLosesAndStillWritesThePattern) {
  ScratchDirectory scratch("rule-import-warnings");
  write_grey("tile.png", 16, 16, [](int x, int y) { return y * 16 + x; });
  write_grey("flat.png", 16, 16, [](int, int) { return 128; });
  write_grey("halves.png", 64, 64, [](int x, int) { return x < 32 ? 0 : 255; });
  write_grey("frame.png", 1920, 1080, [](int x, int y) { return (x * 255 / 1919 + y * 7) % 256; });
  ASSERT_EQ(run_command(velca("pattern export random full.png --size 1920x1080")).status, 0);
  const struct {
    const char* image;
    std::vector<std::string> warnings;  // the start of each line, after "velca: warning: IMAGE "
  } cases[] = {
      {"tile.png", {}},
      {"full.png", {}},  // 16:9, but it repeats every 16 pixels: its tile is taken as it is
      {"flat.png", {"has 1 grey level over the tile's 256 cells, too few to order 256 steps"}},
      {"halves.png", {"has 2 distinct grey levels"}},
      {"frame.png", {"is 1920 x 1080, not square: it was squeezed into the 16 x 16 tile"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    std::filesystem::remove("p.wpt");
    const Said result = said(std::string("pattern import ") + c.image + " p");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_file("p.wpt").size(), 256u);
    size_t lines = 0, at = 0;
    for (const std::string& warning : c.warnings) {
      at = result.err.find(std::string("velca: warning: ") + c.image + " " + warning, at);
      EXPECT_NE(at, std::string::npos) << warning << " in " << result.err;
      ++lines;
    }
    EXPECT_EQ(size_t(std::count(result.err.begin(), result.err.end(), '\n')), lines) << result.err;
  }
}

}  // namespace
