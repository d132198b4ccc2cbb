// wipeplay and velca run as a user runs them: the bytes on standard output,
// the files, the exit status and the machine state afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kit/command.hpp"

namespace {

using testing_support::bin;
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

void write_ascending_pattern(const char* name) {
  std::ofstream out(name, std::ios::binary);
  for (int i = 0; i < 256; ++i) out.put(static_cast<char>(i));
}

TEST(WipeplayProgram, UsageTextIsExactlyEightLines) {
  ScratchDirectory scratch("usage");
  const auto result = run_command(bin("velca") + " run --state s wipeplay");
  EXPECT_EQ(result.status, 0);
  const std::string expected =
      "\x89\xE6\x96\xCA\x82\xF0\x8F\xC1\x82\xB5\x82\xBF\x82\xE1\x82\xA4Velca ver 0.03 \x82\xBE\x82\xE6\r\n"  // title
      "Velca \x83\x76\x83\x8D\x83\x57\x83\x46\x83\x4E\x83\x67 2026\r\n"                                      // credit
      "\r\n"
      "usage:wipeplay fname n\r\n"
      "\r\n"
      "fname=wipemake.exe\x82\xC5\x8D\xEC\x90\xAC\x82\xB5\x82\xBD\x83\x66\x81\x5B\x83\x5E\x82\xF0\x8E\x77\x92\xE8"
      "\x82\xB5\x82\xC4\x82\xCB\r\n"
      " n \x82\xC9\x82\xCD\x83\x45\x83\x46\x83\x43\x83\x67\x90\x94\x82\xF0\x93\xFC\x82\xEA\x82\xE9\x82\xF1\x82\xBE"
      "\x82\xE6(0\x81\x60"
      "9)\r\n"
      "\x90\x94\x82\xAA\x91\xE5\x82\xAB\x82\xAD\x82\xC8\x82\xEA\x82\xCE\x92\x78\x82\xAD\x82\xC8\x82\xE9\x82\xA9"
      "\x82\xE7\x82\xCB\r\n";
  EXPECT_EQ(result.out, expected);
  // The usage text does not touch the screen: nothing but the console changed.
  EXPECT_EQ(register_value(registers("s"), "frame"), 0);
}

TEST(WipeplayProgram, NotFoundMessageShowsTheFileNameItLookedFor) {
  ScratchDirectory scratch("notfound");
  const std::string head = "\x83\x74\x83\x40\x83\x43\x83\x8B'";
  const std::string tail =
      "'\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x82\xE6\x81\x41\x82\xA8\x8C\x5A\x82\xBF\x82\xE1"
      "\x82\xF1\r\n";
  EXPECT_EQ(run_command(bin("velca") + " run --state s wipeplay abc.txt").out, head + "abc.wpt" + tail);
  EXPECT_EQ(run_command(bin("velca") + " run --state s wipeplay '..\\pat' 3").out, head + ".wpt" + tail);
}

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

TEST(WipeplayProgram, TraceHasOneLinePerPortAccessInTheDocumentedForm) {
  ScratchDirectory scratch("trace");
  write_ascending_pattern("pat.wpt");
  ASSERT_EQ(run_command(bin("velca") + " run --state s --trace t.txt wipeplay pat 1").status, 0);
  std::ifstream trace("t.txt");
  std::string first, second, third;
  std::getline(trace, first);
  std::getline(trace, second);
  std::getline(trace, third);
  EXPECT_EQ(first, "out 09A0 0A");
  EXPECT_EQ(second, "in 09A0 00");
  EXPECT_EQ(third.substr(0, 8), "in 00A0 ");
}

TEST(VelcaMachine, BadOrBusyStateIsRefusedAndLeftUntouched) {
  ScratchDirectory scratch("badstate");
  {
    std::ofstream("junk.state") << "this is not a machine";
  }
  const auto junk = run_command(bin("velca") + " run --state junk.state wipeplay 2>err.txt");
  EXPECT_EQ(junk.status, 125);
  EXPECT_EQ(junk.out, "");
  std::ifstream error("err.txt");
  std::string message((std::istreambuf_iterator<char>(error)), std::istreambuf_iterator<char>());
  EXPECT_NE(message.find("velca: "), std::string::npos);
  EXPECT_NE(message.find("magic"), std::string::npos);
  std::ifstream kept("junk.state");
  std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "this is not a machine");

  // While one program holds the machine, a second is refused.
  ASSERT_EQ(run_command(bin("velca") + " reset --state s").status, 0);
  const auto busy = run_command("flock s.lock " + bin("velca") + " run --state s wipeplay 2>err2.txt");
  EXPECT_EQ(busy.status, 125);
  std::ifstream error2("err2.txt");
  std::string message2((std::istreambuf_iterator<char>(error2)), std::istreambuf_iterator<char>());
  EXPECT_NE(message2.find("busy"), std::string::npos);
}

TEST(VelcaMachine, AnUnknownProgramIsNotFoundAs127BeforeTheMachineIsTouched) {
  ScratchDirectory scratch("unknown");
  EXPECT_EQ(run_command(bin("velca") + " run --state s nosuch 2>/dev/null").status, 127);
  EXPECT_FALSE(std::filesystem::exists("s"));
}

}  // namespace
