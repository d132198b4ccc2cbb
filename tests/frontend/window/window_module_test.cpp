// The window is a module that the executables load only when a window is
// first wanted: the paths that open none map no SDL library, and a module that
// is missing, broken or from another build is one line and status 125.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/command.hpp"
#include "kit/files.hpp"

namespace {

using testing_support::bin;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;
using testing_support::write_file;

const std::string kNoDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME=\"$PWD\" ";
// A display is named, but SDL has no such video driver: the window is tried and cannot open.
const std::string kBrokenDisplay = "env DISPLAY=:velca-test SDL_VIDEODRIVER=velca-none XDG_STATE_HOME=\"$PWD\" ";

void write_pattern() { write_file("pat.wpt", std::string(256, '\0')); }

TEST(WindowModule, OnlyAProgramThatTouchesTheScreenWithADisplayNamedMapsSdl) {
  ScratchDirectory scratch("window-module-maps");
  write_pattern();
  const struct {
    std::string command;
    bool maps_sdl;
  } cases[] = {
      {kNoDisplay + bin("wipeplay"), false},
      {kNoDisplay + bin("wipeplay") + " pat 0", false},
      {kNoDisplay + bin("velca") + " run --state s wipeplay pat 0", false},
      {kNoDisplay + bin("wipemake") + " x </dev/null", false},
      {kBrokenDisplay + bin("wipeplay"), false},  // the usage text never touches the screen
      {kBrokenDisplay + bin("wipeplay") + " --help", false},
      {kBrokenDisplay + bin("wipeplay") + " pat 0", true},
  };
  for (const auto& c : cases) {
    run_command("LD_DEBUG=libs " + c.command + " >/dev/null 2>loader.txt");
    const std::string loader = read_file("loader.txt");
    ASSERT_NE(loader.find("libc.so"), std::string::npos) << c.command << ": no loader output";
    EXPECT_EQ(loader.find("libSDL2") != std::string::npos, c.maps_sdl) << c.command;
  }
}

TEST(WindowModule, EachExecutableLoadsItWhenTheProgramTouchesTheScreen) {
  ScratchDirectory scratch("window-module-loads");
  write_pattern();
  const struct {
    std::string command;
    int status;
  } cases[] = {
      {bin("wipeplay") + " pat 0", 0},
      {bin("velca") + " run --state s wipeplay pat 0", 0},
      {bin("wipemake") + " x </dev/null", 255},  // no window, so no mouse
  };
  for (const auto& c : cases) {
    const auto result = run_command(kBrokenDisplay + c.command + " >/dev/null 2>err.txt");
    EXPECT_EQ(result.status, c.status) << c.command;
    // SDL itself said no: the module was loaded (a leak checker may add its summary below).
    const std::string err = read_file("err.txt");
    EXPECT_EQ(err.rfind("velca: cannot start SDL video: velca-none not available; running without a window\n", 0), 0u)
        << c.command << ": " << err;
  }
}

TEST(WindowModule, AMissingBrokenOrForeignModuleIsOneLineAndStatus125) {
  ScratchDirectory scratch("window-module-faults");
  write_pattern();
  std::filesystem::create_directory("bin");
  std::filesystem::copy_file(bin("wipeplay"), "bin/wipeplay");
  const std::filesystem::path module = (std::filesystem::current_path() / "bin" / VELCA_WINDOW_MODULE_FROM_BIN).lexically_normal();
  std::filesystem::create_directories(module.parent_path());
  const struct {
    const char* name;
    const char* stand_in;  // copied to the module's place; none: nothing there
    std::string says;
  } cases[] = {
      {"missing", nullptr, module.string() + ": cannot open shared object file: No such file or directory"},
      {"not a shared library", "", module.string() + ": "},
      {"no entry point", VELCA_NOT_A_WINDOW_MODULE, module.string() + " is not Velca's window module"},
      {"another build", VELCA_FOREIGN_WINDOW_MODULE,
       module.string() + " comes from another build (version 0.0.0, interface "},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(module);
    if (c.stand_in && *c.stand_in) std::filesystem::copy_file(c.stand_in, module);
    else if (c.stand_in) write_file(module, "not a module\n");
    const auto dissolve = run_command(kBrokenDisplay + "bin/wipeplay pat 0 >/dev/null 2>err.txt");
    EXPECT_EQ(dissolve.status, 125) << c.name;
    const std::string err = read_file("err.txt");
    EXPECT_EQ(err.rfind("velca: cannot load the window: " + c.says, 0), 0u) << c.name << ": " << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << c.name << ": " << err;
    // A program that opens no window never needs the module.
    EXPECT_EQ(run_command(kBrokenDisplay + "bin/wipeplay >/dev/null 2>&1").status, 0) << c.name;
  }
}

}  // namespace
