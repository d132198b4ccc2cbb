// State files that are not what they should be, and state paths that cannot
// hold one, through the executable: refused with a message naming the
// problem, exit status 125, and the file left exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "fault_helpers.hpp"

namespace {

using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;

struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
  const char* reported;
};

TEST(BadState, DamagedStateFilesAreRefusedAndLeftUntouched) {
  const Damage damages[] = {
      {"cut in half", [](std::string& s) { s.resize(s.size() / 2); }, "wrong size"},
      {"from a future version", [](std::string& s) { s[8] = 2; }, "version 2 is not supported"},
      {"one byte too long", [](std::string& s) { s += '\0'; }, "wrong size"},
      {"a byte changed", [](std::string& s) { s[1000] = static_cast<char>(s[1000] ^ 0x55); }, "checksum"},
  };
  ScratchDirectory scratch("bad-state");
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  const std::string good = read_file("s");
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    std::string bytes = good;
    damage.apply(bytes);
    write_file("s", bytes);
    const auto result = run_command(velca("run --state s wipeplay 2>&1"));
    EXPECT_EQ(result.status, 125);
    EXPECT_EQ(result.out.rfind("velca: s: ", 0), 0u) << result.out;
    EXPECT_NE(result.out.find(damage.reported), std::string::npos) << result.out;
    EXPECT_EQ(read_file("s"), bytes);
  }
}

TEST(BadState, AStateWhereARegularFileStandsForItsDirectoryIsRefused) {
  ScratchDirectory scratch("state-dir");
  write_file("plain", "not a directory");
  const auto result = run_command(velca("run --state plain/m.state wipeplay 2>&1"));
  EXPECT_EQ(result.status, 125);
  EXPECT_EQ(result.out, "velca: plain: cannot create the state directory: Not a directory\n");
  EXPECT_EQ(read_file("plain"), "not a directory");
}

TEST(BadState, AMissingStateDirectoryIsCreated) {
  ScratchDirectory scratch("state-newdir");
  EXPECT_EQ(run_command(velca("run --state new/dir/m.state wipeplay")).status, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file("new/dir/m.state"));
}

}  // namespace
