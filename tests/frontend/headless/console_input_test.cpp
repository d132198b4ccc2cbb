// Lines piped into a run, of any length: DOS takes them a bufferful (127
// bytes) at a time and reads on where it stopped, so the editor's word comes
// whole however many blanks stand before it and however long the line is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/clicks.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"

namespace {

using testing_support::run_command;

TEST(ConsoleInput, APipedLineOfAnyLengthReachesTheProgramWhole) {
  testing_support::ScratchDirectory scratch("console-input");
  testing_support::write_file("session.txt", testing_support::click_every_square());
  const struct {
    size_t blanks;
    std::string after;
  } cases[] = {
      {126, ""},                      // the word across the first bufferful's end
      {127, ""},                      // the word just after it
      {200, ""},
      {600, ""},                      // past the host's part of a line, too
      {10, " " + std::string(700, 'x')},  // a long rest of the line stays unread
      {500, "\xE7\xB5\xB5"},          // a UTF-8 character across a part's end still comes whole
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blanks);
    testing_support::write_file("typed", std::string(c.blanks, ' ') + "abc" + c.after + "\n");
    std::filesystem::remove("abc.wpt");
    const auto result = run_command(testing_support::bin("velca") +
                                    " run --state s --mouse-script session.txt wipemake < typed > /dev/null");
    EXPECT_EQ(result.status, 0);
    const std::string file = c.after.size() == 3 ? "abc絵.wpt" : "abc.wpt";
    EXPECT_EQ(testing_support::read_file(file), testing_support::ascending_pattern());
    std::filesystem::remove(file);
  }
}

}  // namespace
