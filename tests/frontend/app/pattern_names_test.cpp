// Pattern names a user may give either program, and pattern paths that cannot
// hold a file, through the executables. A name is cut at its first "." (so
// "../x" is the bare ".wpt" here, never a step upwards), keeps at most 75
// bytes before ".wpt" without splitting a two-byte character, and otherwise
// names a path as it stands: "-x" is a name like any other, a "/" reaches
// into a directory. Names reach the programs in Shift JIS and their files
// are named on the disk in the user's encoding (UTF-8 here), so the 75 bytes
// are counted in Shift JIS.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fault_helpers.hpp"

namespace {

using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct Name {
  std::string given;
  std::string file;  // the pattern file both programs use for it, as the disk names it
  std::string shown;  // how the eraser names it, in Shift JIS
};

const Name kNames[] = {
    {"-x", "-x.wpt", "-x.wpt"},
    {"../x", ".wpt", ".wpt"},
    {"sub/pat", "sub/pat.wpt", "sub/pat.wpt"},
    {"back\\slash", "back\\slash.wpt", "back\\slash.wpt"},
    {std::string(120, 'n'), std::string(75, 'n') + ".wpt", std::string(75, 'n') + ".wpt"},
    // "ああ" across byte 75 of the Shift JIS form: the second one does not fit.
    {std::string(73, 'a') + "ああ", std::string(73, 'a') + "あ.wpt", std::string(73, 'a') + "\x82\xA0.wpt"},
    // 40 times "あ" is 80 bytes in Shift JIS (120 in UTF-8): 37 of them fit.
    {repeated("あ", 40), repeated("あ", 37) + ".wpt", repeated("\x82\xA0", 37) + ".wpt"},
    // "表" ends in 5C, the byte of "\\", in Shift JIS: still one character on the disk.
    {"表.txt", "表.wpt", "\x95\x5C.wpt"},
};

std::string quoted(const std::string& word) { return "'" + word + "'"; }

// The file that the eraser's not-found message names: what stands between its quotes.
std::string looked_for(const std::string& message) {
  const size_t open = message.find('\''), close = message.rfind('\'');
  return open == std::string::npos || close == open ? "(no file named)" : message.substr(open + 1, close - open - 1);
}

std::string not_found_output(const std::string& name) {
  return testing_support::run_command(velca("run --state s wipeplay " + quoted(name) + " 0")).out;
}

TEST(PatternNames, EachNameIsOneFileThatTheEditorWritesAndTheEraserReads) {
  ScratchDirectory scratch("names");
  std::filesystem::create_directory("sub");
  write_file("session.txt", click_every_square());
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.file);
    EXPECT_EQ(looked_for(not_found_output(name.given)), name.shown);
    EXPECT_EQ(run_command(velca("run --state s --mouse-script session.txt wipemake " + quoted(name.given) +
                                " >/dev/null")).status, 0);
    EXPECT_EQ(read_file(name.file), ascending_pattern());
    const auto found = run_command(velca("run --state s wipeplay " + quoted(name.given) + " 0"));
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.out, "");
  }
}

TEST(PatternNames, APatternWhoseDirectoryIsMissingOrAFileIsNeitherWrittenNorFound) {
  ScratchDirectory scratch("pattern-dir");
  write_file("plain", "not a directory");
  write_file("session.txt", click_every_square());
  for (const char* name : {"nodir/pat", "plain/pat"}) {
    SCOPED_TRACE(name);
    const auto saved = run_command(velca("run --state s --mouse-script session.txt wipemake " + std::string(name)));
    EXPECT_EQ(saved.status, 0);
    EXPECT_EQ(saved.out, save_failed_output());
    EXPECT_EQ(looked_for(not_found_output(name)), std::string(name) + ".wpt");
  }
  EXPECT_FALSE(std::filesystem::exists("nodir"));
  EXPECT_EQ(read_file("plain"), "not a directory");
}

TEST(PatternNames, APatternInAReadOnlyDirectoryIsNotWrittenAndTheOldOneStays) {
  if (!testing_support::unprivileged_user_available()) GTEST_SKIP() << "root here may not become another user";
  ScratchDirectory scratch("pattern-ro");
  std::filesystem::create_directory("ro");
  write_file("ro/old.wpt", "precious");
  write_file("session.txt", click_every_square());
  testing_support::give_to_unprivileged(scratch.path());
  std::filesystem::permissions("ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto saved = run_command(unprivileged_velca("run --state s --mouse-script session.txt wipemake ro/old"));
  std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
  EXPECT_EQ(saved.out, save_failed_output());
  EXPECT_EQ(read_file("ro/old.wpt"), "precious");
}

}  // namespace
