// velca pattern new, show, export and import as the user runs them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "patterns/pattern_generators.hpp"
#include "media/picture_gate.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"

namespace {

using testing_support::bin;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }


std::string generated(std::string_view kind, uint64_t seed = frontend::kDefaultRandomSeed) {
  const auto pattern = frontend::generate_pattern(kind, seed);
  return std::string(reinterpret_cast<const char*>(pattern->cell), 256);
}

std::set<std::string> folder_listing() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
  return names;
}

TEST(PatternCommand, NewWritesTheGeneratedPatternUnderTheNameRule) {
  ScratchDirectory scratch("pattern-new");
  for (std::string_view kind : frontend::pattern_kinds()) {
    ASSERT_EQ(run_command(velca("pattern new " + std::string(kind) + " " + std::string(kind) + ".txt")).status, 0);
    EXPECT_EQ(read_file(std::string(kind) + ".wpt"), generated(kind)) << kind;
  }
  ASSERT_EQ(run_command(velca("pattern new random seeded --seed 7")).status, 0);
  EXPECT_EQ(read_file("seeded.wpt"), generated("random", 7));
  // Seeds are decimal, leading zeros and all.
  ASSERT_EQ(run_command(velca("pattern new random seeded --seed 010")).status, 0);
  EXPECT_EQ(read_file("seeded.wpt"), generated("random", 10));
  ASSERT_EQ(run_command(velca("pattern new random seeded --seed 008")).status, 0);
  EXPECT_EQ(read_file("seeded.wpt"), generated("random", 8));
  ASSERT_EQ(run_command(velca("pattern new spiral back --reverse")).status, 0);
  const std::string spiral = generated("spiral"), back = read_file("back.wpt");
  ASSERT_EQ(back.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(uint8_t(back[i]), 255 - uint8_t(spiral[i])) << i;
  // The bundled patterns are what `new` makes.
  for (std::string_view kind : frontend::pattern_kinds())
    EXPECT_EQ(read_file(std::string(VELCA_SOURCE_DIR) + "/data/patterns/" + std::string(kind) + ".wpt"), generated(kind));
}

TEST(PatternCommand, TheNameRuleTakesOnlyTheLastPathComponentAndSaysWhatItWrote) {
  ScratchDirectory scratch("pattern-paths");
  std::filesystem::create_directory("v1.2");
  const struct {
    const char* name;
    const char* file;
    const char* said;  // the file, when the rule changed the name, as information on standard error
  } cases[] = {
      {"./sp", "./sp.wpt", ""},
      {"v1.2/ring", "v1.2/ring.wpt", ""},
      {"v1.2/ring.wpt", "v1.2/ring.wpt", ""},
      {"v1.2/a.b", "v1.2/a.wpt", "wrote v1.2/a.wpt\n"},
      {"絵.txt", "絵.wpt", "wrote 絵.wpt\n"},
  };
  for (const auto& c : cases) {
    const auto made = run_command(velca(std::string("pattern new spiral '") + c.name + "' 2>&1"));
    EXPECT_EQ(made.status, 0) << c.name;
    EXPECT_EQ(made.out, c.said) << c.name;
    EXPECT_EQ(read_file(c.file), generated("spiral")) << c.name;
    EXPECT_EQ(run_command(velca(std::string("pattern show '") + c.name + "' >/dev/null")).status, 0) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(".wpt"));
  EXPECT_FALSE(std::filesystem::exists("v1.wpt"));
}

TEST(PatternCommand, ShowPrintsTheAlignedTableWithALegend) {
  ScratchDirectory scratch("pattern-show");
  ASSERT_EQ(run_command(velca("pattern new bayer b")).status, 0);
  const auto shown = run_command(velca("pattern show b"));
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out.substr(0, 2 * 68),
            "y\\x   0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15\n"
            "  0   0 128  32 160   8 136  40 168   2 130  34 162  10 138  42 170\n");
  EXPECT_NE(shown.out.find("\n 15 255 127 223  95 247 119 215  87 253 125 221  93 245 117 213  85\n"),
            std::string::npos);
  EXPECT_NE(shown.out.find("0 first and 255 last"), std::string::npos);
  EXPECT_NE(shown.out.find("Every step 0-255 is used once."), std::string::npos);

  // A hand-made file with repeated steps: 128 steps hold two cells each.
  std::string halves;
  for (int i = 0; i < 256; ++i) halves += char(i / 2);
  std::ofstream("halves.wpt", std::ios::binary) << halves;
  EXPECT_NE(run_command(velca("pattern show halves"))
                .out.find("128 steps erase several cells together; 128 steps erase nothing"),
            std::string::npos);
}

TEST(PatternCommand, ShowPngShadesEachCellByItsStepAndWritesItIn) {
  ScratchDirectory scratch("pattern-png");
  ASSERT_EQ(run_command(velca("pattern new rows r")).status, 0);
  ASSERT_EQ(run_command(velca("pattern show r --png r.png")).status, 0);
  const frontend::RgbImage picture = frontend::decode_picture("r.png");
  ASSERT_EQ(picture.width, 512);
  ASSERT_EQ(picture.height, 512);
  auto level = [&](int x, int y) { return picture.rgb[(size_t(y) * 512 + x) * 3]; };
  for (const int step : {0, 77, 200, 255}) {
    const int left = step % 16 * 32, top = step / 16 * 32;
    EXPECT_EQ(level(left + 2, top + 2), step) << step;  // the shade, away from the digits
    int ink = 0;
    for (int y = top + 8; y < top + 24; ++y)
      for (int x = left + 4; x < left + 28; ++x) ink += level(x, y) != step;
    EXPECT_GT(ink, 10) << "no digits written in cell " << step;
  }
}

TEST(PatternCommand, MalformedInputGetsAMessageAndWritesNothing) {
  ScratchDirectory scratch("pattern-bad");
  std::ofstream("short.wpt", std::ios::binary) << std::string(100, '\1');
  std::ofstream("long.wpt", std::ios::binary) << std::string(300, '\1');
  std::ofstream("text.png") << "not an image\n";
  std::ofstream("café.wpt", std::ios::binary) << std::string(256, '\1');  // made by a host program: no DOS name
  std::filesystem::create_directory("folder.wpt");
  ASSERT_EQ(run_command(velca("pattern new rows good")).status, 0);
  ASSERT_EQ(run_command(velca("pattern export good good.pgm")).status, 0);
  const struct {
    std::string arguments;
    const char* message;
  } cases[] = {
      {"new nosuch p", "nosuch not in"},
      {"new rows p --seed 3", "--seed is only for the random kind"},
      {"new rows p😀", "p😀: not a pattern name the programs can reach: '😀' has no Shift JIS form"},
      {"new random 'a b'", "a b: not a pattern name the programs can reach: the programs read a name up to its first blank"},
      {"new rows sub/.x", "sub/.x: not a pattern name the programs can reach: nothing stands before its first '.'"},
      {"new rows " + std::string(76, 'n'), "not a pattern name the programs can reach: more than 75 bytes of Shift JIS"},
      {"new rows 'a*'", "a*: not a pattern name the programs can reach: DOS makes no file whose name holds a '?' or '*'"},
      {"import good.pgm 'a b'", "a b: not a pattern name the programs can reach"},
      {"new random p --seed minus", "--seed"},
      {"new random p --seed 0x10", "--seed: '0x10' is not a decimal number"},
      {"show short", "short.wpt: 100 bytes, but a pattern file holds exactly 256"},
      {"show long --png p.png", "long.wpt: cannot read the pattern file: 300 bytes, more than 256"},
      {"show missing", "missing.wpt: no such pattern file"},
      {"show café", "café: not a pattern name the programs can reach: 'é' has no Shift JIS form"},
      {"show folder", "folder.wpt: cannot read the pattern file: Is a directory"},
      {"export short p.pgm", "short.wpt: 100 bytes"},
      {"export good p.bmp", "p.bmp: PGM and PNG are the only formats written here"},
      {"export good p.pgm --size 640", "--size 640: give it as WIDTHxHEIGHT"},
      {"export good p.pgm --size 0x400", "--size 0x400: each side 1 to 20000 pixels"},
      {"export good p.pgm --size 30000x2", "--size 30000x2: each side 1 to 20000 pixels"},
      {"export good p.pgm --size x9", "--size x9"},
      {"export good p.pgm --for gimp", "gimp not in"},
      {"import text.png p", "text.png"},
      {"import nothing.pgm p", "nothing.pgm: cannot read the picture: No such file or directory"},
      {"preview short p.gif", "short.wpt: 100 bytes"},
      {"preview good p.gif --picture text.png", "text.png"},
      {"preview good p.gif --wait 10", "--wait"},
      {"preview good p.png", "p.png: a recording is written as "},
      {"preview good p.gif --once --loop 3", "excludes"},
      {"show good --png p.jpg", "p.jpg: PNG is the only format written here"},
      {"show nosuchkind", "nosuchkind.wpt: no such pattern file, nor a bundled pattern"},
  };
  const std::set<std::string> before = folder_listing();
  for (const auto& c : cases) {
    const auto result = run_command(velca("pattern " + c.arguments + " 2>&1"));
    EXPECT_NE(result.status, 0) << c.arguments;
    EXPECT_NE(result.out.find(c.message), std::string::npos) << c.arguments << ": " << result.out;
    EXPECT_EQ(folder_listing(), before) << c.arguments;
  }
}

TEST(PatternCommand, ExportImportRoundTripThroughTheCommandLine) {
  ScratchDirectory scratch("pattern-roundtrip");
  ASSERT_EQ(run_command(velca("pattern new random r --seed 11")).status, 0);
  for (const char* tool : {"", " --for mlt", " --for renpy"})
    for (const char* out : {"map.pgm", "map.png"}) {
      ASSERT_EQ(run_command(velca(std::string("pattern export r ") + out + " --size 1920x1080" + tool)).status, 0);
      ASSERT_EQ(run_command(velca(std::string("pattern import ") + out + " back" + tool)).status, 0);
      EXPECT_EQ(read_file("back.wpt"), read_file("r.wpt")) << out << tool;
    }
  ASSERT_EQ(run_command(velca("pattern export r map.png")).status, 0);
  EXPECT_EQ(frontend::decode_picture("map.png").width, 640);  // the PC-98 screen unless told
  // To standard output: a PNG unless --format says PGM, each the file's bytes.
  for (const char* format : {"png", "pgm"}) {
    ASSERT_EQ(run_command(velca(std::string("pattern export r map.") + format)).status, 0);
    const std::string option = std::string(format) == "pgm" ? " --format pgm" : "";
    const auto piped = run_command(velca("pattern export r -" + option));
    EXPECT_EQ(piped.status, 0) << format;
    EXPECT_EQ(piped.out, read_file(std::string("map.") + format)) << format;
  }
  // Read with the other tool's polarity, the order runs backwards.
  ASSERT_EQ(run_command(velca("pattern export r map.pgm --size 16x16 --for mlt")).status, 0);
  ASSERT_EQ(run_command(velca("pattern import map.pgm back --for renpy")).status, 0);
  const std::string forward = read_file("r.wpt"), backward = read_file("back.wpt");
  for (int i = 0; i < 256; ++i) EXPECT_EQ(uint8_t(backward[i]), 255 - uint8_t(forward[i])) << i;
}

}  // namespace

TEST(PatternCommand, ABundledKindIsFoundByNameUnlessAFileHereHasThatName) {
  ScratchDirectory scratch("pattern-bundled");
  const std::string bundled = std::string(VELCA_SOURCE_DIR) + "/data/patterns/spiral.wpt";
  ASSERT_EQ(run_command(velca("pattern show " + bundled + " >want.txt")).status, 0);
  const auto found = run_command(velca("pattern show spiral"));
  EXPECT_EQ(found.status, 0);
  EXPECT_EQ(found.out, run_command("cat want.txt").out);
  // A file of the name here wins: the user's own spiral.
  ASSERT_EQ(run_command(velca("pattern new rows spiral")).status, 0);
  EXPECT_NE(run_command(velca("pattern show spiral")).out, found.out);

  std::ofstream("half.wpt", std::ios::binary) << std::string(128, '\0');
  const std::string listed = run_command(velca("pattern list")).out;
  EXPECT_NE(listed.find("  circle     " + std::string(VELCA_SOURCE_DIR) + "/data/patterns/circle.wpt\n"),
            std::string::npos)
      << listed;
  EXPECT_NE(listed.find("In this folder:\n  half       half.wpt  (128 bytes, not a whole pattern)\n"
                        "  spiral     spiral.wpt\n"),
            std::string::npos)
      << listed;
}
