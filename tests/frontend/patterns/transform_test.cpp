// Pattern transforms: each turn and mirror is the move of the tile that its
// name says, for every bundled kind, and the command writes it.
#include <gtest/gtest.h>

#include <string>

#include "kit/command.hpp"
#include "kit/failure_kind.hpp"
#include "kit/files.hpp"
#include "patterns/pattern_generators.hpp"
#include "patterns/pattern_transform.hpp"

namespace {

using testing_support::bin;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

struct Point {
  int x, y;
};

// A move of the square tile, given as a person checks it on paper: where the
// top-left corner goes and where a step to the right and a step down from it
// lead. The cell (x, y) goes to origin + x * right + y * down.
struct Move {
  const char* name;
  frontend::PatternTransform transform;
  Point origin, right, down;
};

const Move kMoves[] = {
    // Clockwise by 90: the top-left corner goes to the top right, the top row runs down the right column.
    {"rotate 90", {.rotate = 90}, {15, 0}, {0, 1}, {-1, 0}},
    {"rotate 180", {.rotate = 180}, {15, 15}, {-1, 0}, {0, -1}},
    {"rotate 270", {.rotate = 270}, {0, 15}, {0, -1}, {1, 0}},
    {"mirror x", {.mirror = 'x'}, {15, 0}, {-1, 0}, {0, 1}},
    {"mirror y", {.mirror = 'y'}, {0, 15}, {1, 0}, {0, -1}},
    // Mirrored first, then turned: the top-left corner ends at the bottom right.
    {"mirror x, rotate 90", {.mirror = 'x', .rotate = 90}, {15, 15}, {0, -1}, {-1, 0}},
};

TEST(PatternTransform, EachTurnAndMirrorMovesEveryKindsCellsAsItsNameSays) {
  for (std::string_view kind : frontend::pattern_kinds()) {
    const ErasePattern pattern = *frontend::generate_pattern(kind);
    for (const Move& move : kMoves) {
      const ErasePattern moved = frontend::transformed_pattern(pattern, move.transform);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const int to_x = move.origin.x + x * move.right.x + y * move.down.x;
          const int to_y = move.origin.y + x * move.right.y + y * move.down.y;
          ASSERT_EQ(moved.cell[to_y * 16 + to_x], pattern.cell[y * 16 + x])
              << kind << ", " << move.name << ": cell " << x << "," << y;
        }
      auto reversed = move.transform;
      reversed.reverse = true;
      const ErasePattern backwards = frontend::transformed_pattern(pattern, reversed);
      for (int i = 0; i < 256; ++i) ASSERT_EQ(backwards.cell[i], 255 - moved.cell[i]) << kind << ", " << move.name;
    }
  }
}

TEST(PatternTransform, KnownKindsTurnIntoEachOther) {
  const auto kind = [](std::string_view name) { return *frontend::generate_pattern(name); };
  const auto same = [](const ErasePattern& a, const ErasePattern& b) {
    return std::equal(a.cell, a.cell + 256, b.cell);
  };
  // Rows turned half round are rows played backwards; rows mirrored top to
  // bottom and turned clockwise are columns.
  EXPECT_TRUE(same(frontend::rotated_pattern(kind("rows"), 180), frontend::reversed_pattern(kind("rows"))));
  EXPECT_TRUE(same(frontend::transformed_pattern(kind("rows"), {.mirror = 'y', .rotate = 90}), kind("columns")));
}

TEST(PatternTransform, OtherAnglesAndAxesAreRefused) {
  const ErasePattern pattern = *frontend::generate_pattern("spiral");
  for (const int degrees : {45, -90, 360})
    EXPECT_EQ(testing_support::failure_kind([&] { frontend::rotated_pattern(pattern, degrees); }),
              frontend::FailureKind::usage)
        << degrees;
  EXPECT_EQ(testing_support::failure_kind([&] { frontend::mirrored_pattern(pattern, 'z'); }),
            frontend::FailureKind::usage);
}

TEST(PatternCommand, TransformWritesAHandMadeOrBundledPatternMoved) {
  ScratchDirectory scratch("pattern-transform");
  // A hand-made file with repeated steps, kept as it is apart from the move.
  std::string halves;
  for (int i = 0; i < 256; ++i) halves += char(i / 2);
  testing_support::write_file("halves.wpt", halves);
  ASSERT_EQ(run_command(bin("velca") + " pattern transform halves turned --rotate 270 --reverse").status, 0);
  ErasePattern hand{};
  std::copy(halves.begin(), halves.end(), hand.cell);
  const ErasePattern expected = frontend::transformed_pattern(hand, {.rotate = 270, .reverse = true});
  EXPECT_EQ(read_file("turned.wpt"), std::string(reinterpret_cast<const char*>(expected.cell), 256));

  // A bundled kind by its name, and the output under the name rule.
  const auto written = run_command(bin("velca") + " pattern transform spiral s.txt --mirror y 2>&1");
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.out, "wrote s.wpt\n");
  const ErasePattern mirrored = frontend::mirrored_pattern(*frontend::generate_pattern("spiral"), 'y');
  EXPECT_EQ(read_file("s.wpt"), std::string(reinterpret_cast<const char*>(mirrored.cell), 256));

  // Nothing to do, an angle that is none, or no such pattern: nothing is written.
  const struct {
    const char* arguments;
    int status;
  } refused[] = {
      {"spiral none", 2},
      {"spiral none --rotate 45", 2},
      {"spiral none --mirror z", 2},
      {"missing none --reverse", 1},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(run_command(bin("velca") + " pattern transform " + c.arguments + " 2>/dev/null").status, c.status)
        << c.arguments;
    EXPECT_FALSE(std::filesystem::exists("none.wpt")) << c.arguments;
  }
}

}  // namespace
