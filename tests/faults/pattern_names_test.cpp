// Pattern names a user may give either program, and pattern paths that cannot
// hold a file, through the executables. A name is cut at its first "." (so
// "../x" is the bare ".wpt" here, never a step upwards), keeps at most 75
// bytes before ".wpt" without splitting a two-byte character, and otherwise
// names a path as it stands: "-x" is a name like any other, a "/" reaches
// into a directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "fault_helpers.hpp"

namespace {

using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;

const std::string kTwoByteAcross75 = std::string(74, 'a') + "\x82\xA0\x82\xA0";  // "ああ" from byte 74

struct Name {
  std::string given;
  std::string file;  // the pattern file both programs use for it
};

const Name kNames[] = {
    {"-x", "-x.wpt"},
    {"../x", ".wpt"},
    {"sub/pat", "sub/pat.wpt"},
    {"back\\slash", "back\\slash.wpt"},
    {std::string(120, 'n'), std::string(75, 'n') + ".wpt"},
    {kTwoByteAcross75, std::string(74, 'a') + ".wpt"},
};

std::string quoted(const std::string& word) { return "'" + word + "'"; }

TEST(PatternNames, EachNameIsOneFileThatTheEditorWritesAndTheEraserReads) {
  ScratchDirectory scratch("names");
  std::filesystem::create_directory("sub");
  write_file("session.txt", number_every_square());
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.file);
    EXPECT_EQ(run_command(velca("run --state s wipeplay " + quoted(name.given) + " 0")).out, not_found(name.file));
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
  write_file("session.txt", number_every_square());
  for (const char* name : {"nodir/pat", "plain/pat"}) {
    SCOPED_TRACE(name);
    const auto saved = run_command(velca("run --state s --mouse-script session.txt wipemake " + std::string(name)));
    EXPECT_EQ(saved.status, 0);
    EXPECT_NE(saved.out.find(kSaveFailed), std::string::npos);
    EXPECT_EQ(run_command(velca("run --state s wipeplay " + std::string(name) + " 0")).out,
              not_found(std::string(name) + ".wpt"));
  }
  EXPECT_FALSE(std::filesystem::exists("nodir"));
  EXPECT_EQ(read_file("plain"), "not a directory");
}

TEST(PatternNames, APatternInAReadOnlyDirectoryIsNotWrittenAndTheOldOneStays) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  ScratchDirectory scratch("pattern-ro");
  std::filesystem::create_directory("ro");
  write_file("ro/old.wpt", "precious");
  write_file("session.txt", number_every_square());
  std::filesystem::permissions("ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto saved = run_command(velca("run --state s --mouse-script session.txt wipemake ro/old"));
  std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
  EXPECT_NE(saved.out.find(kSaveFailed), std::string::npos);
  EXPECT_EQ(read_file("ro/old.wpt"), "precious");
}

}  // namespace
