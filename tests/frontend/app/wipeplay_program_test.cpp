// wipeplay and velca run as a user runs them, where a golden case cannot
// show it: the whole picture and the parts of the machine it must not touch,
// the user's default machine, and machines that are damaged or busy.
#include <gtest/gtest.h>

#include <string>

#include "kit/clicks.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"

namespace {

using testing_support::bin;
using testing_support::read_file;
using testing_support::write_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string registers(const std::string& state) {
  return run_command(bin("velca") + " dump --state " + state + " registers").out;
}

long long register_value(const std::string& dump, const std::string& key) {
  const size_t at = dump.find("\n" + key + "=");
  if (at == std::string::npos) return -1;
  return std::stoll(dump.substr(at + key.size() + 2));
}

void write_ascending_pattern(const char* name) { write_file(name, testing_support::ascending_pattern()); }

TEST(WipeplayProgram, ErasesTheBootPictureInBothModesWithTheRightRetraces) {
  ScratchDirectory scratch("run");
  write_ascending_pattern("pat.wpt");
  for (const int mode : {16, 256}) {
    ASSERT_EQ(run_command(bin("velca") + " reset --state s --mode " + std::to_string(mode)).status, 0);
    const std::string text_before = run_command(bin("velca") + " dump --state s textvram").out;
    const std::string palette_before = run_command(bin("velca") + " dump --state s palette").out;
    const long long frames_before = register_value(registers("s"), "frame");
    const auto result = run_command(bin("velca") + " run --headless --state s wipeplay pat 3");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    const std::string after = registers("s");
    const long long grown = register_value(after, "frame") - frames_before;
    const long long expected = mode == 16 ? 768 : 1024;
    EXPECT_GE(grown, expected) << mode;
    EXPECT_LE(grown, expected + 1) << mode;
    const std::string picture = run_command(bin("velca") + " dump --state s " + (mode == 16 ? "planes" : "packed")).out;
    EXPECT_EQ(picture, std::string(mode == 16 ? 128000 : 256000, '\0')) << mode;
    EXPECT_EQ(run_command(bin("velca") + " dump --state s textvram").out, text_before);
    EXPECT_EQ(run_command(bin("velca") + " dump --state s palette").out, palette_before);
    if (mode == 16) {
      EXPECT_NE(run_command(bin("velca") + " dump --state s planes --page 1").out, std::string(128000, '\0'));
    }
  }
}

TEST(WipeplayProgram, TheWipeplayCommandUsesTheUsersDefaultMachine) {
  ScratchDirectory scratch("default");
  write_ascending_pattern("pat.wpt");
  const std::string env = "XDG_STATE_HOME=" + scratch.path().string() + "/xdg ";
  EXPECT_EQ(run_command(env + bin("wipeplay") + " pat 1").status, 0);
  const std::string dump = run_command(env + bin("velca") + " dump registers").out;
  EXPECT_GE(register_value(dump, "frame"), 256);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "xdg/velca/machine.state"));
}

TEST(VelcaMachine, BadOrBusyStateIsRefusedAndLeftUntouched) {
  ScratchDirectory scratch("badstate");
  write_file("junk.state", "this is not a machine");
  const auto junk = run_command(bin("velca") + " run --state junk.state wipeplay 2>err.txt");
  EXPECT_EQ(junk.status, 125);
  EXPECT_EQ(junk.out, "");
  const std::string message = read_file("err.txt");
  EXPECT_NE(message.find("velca: "), std::string::npos);
  EXPECT_NE(message.find("magic"), std::string::npos);
  EXPECT_EQ(read_file("junk.state"), "this is not a machine");

  // While one program holds the machine, a second is refused.
  ASSERT_EQ(run_command(bin("velca") + " reset --state s").status, 0);
  const auto busy = run_command("flock s.lock " + bin("velca") + " run --state s wipeplay 2>err2.txt");
  EXPECT_EQ(busy.status, 125);
  EXPECT_NE(read_file("err2.txt").find("busy"), std::string::npos);
}

TEST(VelcaMachine, AnUnknownProgramIsNotFoundAs127BeforeTheMachineIsTouched) {
  ScratchDirectory scratch("unknown");
  EXPECT_EQ(run_command(bin("velca") + " run --state s nosuch 2>/dev/null").status, 127);
  EXPECT_FALSE(std::filesystem::exists("s"));
}

}  // namespace
