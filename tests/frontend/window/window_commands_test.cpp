// The executables with a display named but no way to open a window: the
// window is tried only when the program touches the screen, and a run that
// cannot have one goes on headless with the same output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kit/command.hpp"
#include "kit/files.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::read_file;
using testing_support::ScratchDirectory;

// A display is named, but SDL has no such video driver: opening fails.
const std::string kBrokenDisplay = "DISPLAY=:velca-test SDL_VIDEODRIVER=velca-none XDG_STATE_HOME=\"$PWD\" ";


TEST(WindowCommands, TheUsageTextNeverTriesAWindowAndADissolveFallsBackToHeadless) {
  ScratchDirectory scratch("window-commands");
  const auto headless = run_command("XDG_STATE_HOME=\"$PWD\" " + bin("wipeplay"));
  const auto usage = run_command(kBrokenDisplay + bin("wipeplay") + " 2>err.txt");
  EXPECT_EQ(usage.status, 0);
  EXPECT_EQ(usage.out, headless.out);
  EXPECT_EQ(read_file("err.txt"), "");  // SDL was never started

  const auto missing = run_command(kBrokenDisplay + bin("wipeplay") + " nosuch 1 2>err.txt");
  EXPECT_NE(missing.out.find("nosuch.wpt"), std::string::npos);
  EXPECT_EQ(read_file("err.txt"), "");

  std::ofstream("pat.wpt", std::ios::binary) << std::string(256, '\0');
  const auto dissolve = run_command(kBrokenDisplay + bin("wipeplay") + " pat 0 2>err.txt");
  EXPECT_EQ(dissolve.status, 0);
  EXPECT_NE(read_file("err.txt").find("running without a window"), std::string::npos);
}

TEST(WindowCommands, UnderADeadDisplayTheEditorSaysSoOnceAndEndsWithoutADriver) {
  // SDL would fall back to drawing into memory, an invisible window that
  // waits for clicks for ever; that counts as no window.
  ScratchDirectory scratch("window-dead-display");
  const auto result = run_command("env -u SDL_VIDEODRIVER DISPLAY=:velca-dead XDG_STATE_HOME=\"$PWD\" " + bin("wipemake") +
                                  " x </dev/null 2>err.txt");
  EXPECT_EQ(result.status, 255);
  const std::string err = read_file("err.txt");
  const std::string message = "no display answers (DISPLAY=:velca-dead); running without a window";
  const size_t said = err.find(message);
  ASSERT_NE(said, std::string::npos) << err;
  EXPECT_EQ(err.find("running without a window", said + message.size()), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists("x.wpt"));
}

TEST(WindowCommands, ShowWithoutADisplaySaysSo) {
  ScratchDirectory scratch("window-show");
  const auto result = run_command("DISPLAY= WAYLAND_DISPLAY= " + bin("velca") + " show --state s 2>err.txt");
  EXPECT_EQ(result.status, 125);
  EXPECT_NE(read_file("err.txt").find("no display"), std::string::npos);
}

}  // namespace
