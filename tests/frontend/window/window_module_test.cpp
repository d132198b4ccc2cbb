// The window is a module that the executables load only when a window is
// first wanted: the paths that open none map no SDL library, and a module that
// is missing, broken or from another build is one line and status 125.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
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

// What may stand where the module is looked for: each is one line naming the
// reason and status 125, in a moment (a FIFO is never waited on), and no code
// of a file that is not this build's module ever runs.
TEST(WindowModule, AMissingBrokenOrForeignModuleIsOneLineAndStatus125) {
  ScratchDirectory scratch("window-module-faults");
  write_pattern();
  std::filesystem::create_directory("bin");
  std::filesystem::copy_file(bin("wipeplay"), "bin/wipeplay");
  const std::filesystem::path module = (std::filesystem::current_path() / "bin" / VELCA_WINDOW_MODULE_FROM_BIN).lexically_normal();
  std::filesystem::create_directories(module.parent_path());
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    std::function<void()> put;  // what is put at the module's place
    std::string says;
  } cases[] = {
      {"missing", [] {}, module.string() + ": No such file or directory"},
      {"not a shared library", [&] { write_file(module, "not a module\n"); },
       module.string() + " is not Velca's window module (not an ELF file)"},
      {"no note", [&] { fs::copy_file(VELCA_NOT_A_WINDOW_MODULE, module); }, module.string() + " is not Velca's window module"},
      {"another build of this version", [&] { fs::copy_file(VELCA_FOREIGN_WINDOW_MODULE, module); },
       module.string() + " comes from another build (version " VELCA_VERSION ", interface "},
      // As where SDL (libSDL2-2.0.so.0) is not installed: the library named, and the Debian package that holds it.
      {"a library it needs is missing", [&] { fs::copy_file(VELCA_NEEDY_WINDOW_MODULE, module); },
       "libVelcaGone2.so.3: cannot open shared object file: No such file or directory (the window needs it: on "
       "Debian, apt install libvelcagone2-3)\n"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(module.c_str(), 0644), 0); }, module.string() + ": not a regular file"},
      {"a folder", [&] { fs::create_directory(module); }, module.string() + ": Is a directory"},
      {"writable by every user",
       [&] {
         fs::copy_file(VELCA_FOREIGN_WINDOW_MODULE, module);
         fs::permissions(module, fs::perms::others_write, fs::perm_options::add);
       },
       module.string() + " may be written by every user"},
      {"writable by a group of other users",
       [&] {
         fs::copy_file(VELCA_FOREIGN_WINDOW_MODULE, module);
         fs::permissions(module, fs::perms::group_write, fs::perm_options::add);
         if (::chown(module.c_str(), static_cast<uid_t>(-1), 65534) != 0) fs::remove(module);  // nogroup: root's to give
       },
       module.string() + " may be written by its group, "},
      {"another user's",
       [&] {
         fs::copy_file(VELCA_FOREIGN_WINDOW_MODULE, module);
         if (::chown(module.c_str(), 65534, 65534) != 0) fs::remove(module);  // only root may give it away
       },
       module.string() + " belongs to another user"},
  };
  for (const auto& c : cases) {
    fs::remove_all(module);
    c.put();
    if (!fs::exists(fs::symlink_status(module)) && std::string(c.name) != "missing") continue;
    const auto dissolve = run_command("timeout 10 " + kBrokenDisplay + "bin/wipeplay pat 0 >/dev/null 2>err.txt");
    EXPECT_EQ(dissolve.status, 125) << c.name;
    const std::string err = read_file("err.txt");
    EXPECT_EQ(err.rfind("velca: cannot load the window: " + c.says, 0), 0u) << c.name << ": " << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << c.name << ": " << err;
    // A program that opens no window never needs the module.
    EXPECT_EQ(run_command(kBrokenDisplay + "bin/wipeplay >/dev/null 2>&1").status, 0) << c.name;
  }
}

// The module is looked for beside the real executable: a link to it finds
// the build's own module, whatever stands beside the link; and the user's own
// link to the module is followed.
TEST(WindowModule, ItIsFoundBesideTheRealExecutableAndThroughTheUsersOwnLink) {
  ScratchDirectory scratch("window-module-links");
  write_pattern();
  namespace fs = std::filesystem;
  fs::create_directories("linked/bin");
  fs::create_directories("copied/bin");
  fs::create_symlink(bin("wipeplay"), "linked/bin/wipeplay");
  fs::copy_file(bin("wipeplay"), "copied/bin/wipeplay");
  for (const char* folder : {"linked/bin", "copied/bin"}) {
    const fs::path module = (fs::current_path() / folder / VELCA_WINDOW_MODULE_FROM_BIN).lexically_normal();
    fs::create_directories(module.parent_path());
  }
  const fs::path beside_link = (fs::current_path() / "linked/bin" / VELCA_WINDOW_MODULE_FROM_BIN).lexically_normal();
  fs::copy_file(VELCA_NOT_A_WINDOW_MODULE, beside_link);  // never looked at
  const fs::path real_module = (fs::path(bin("wipeplay")).parent_path() / VELCA_WINDOW_MODULE_FROM_BIN).lexically_normal();
  fs::create_symlink(real_module, (fs::current_path() / "copied/bin" / VELCA_WINDOW_MODULE_FROM_BIN).lexically_normal());
  for (const char* program : {"linked/bin/wipeplay", "copied/bin/wipeplay"}) {
    const auto result = run_command(kBrokenDisplay + program + " pat 0 >/dev/null 2>err.txt");
    EXPECT_EQ(result.status, 0) << program;
    EXPECT_EQ(read_file("err.txt").rfind("velca: cannot start SDL video: velca-none not available; running without a window\n", 0), 0u)
        << program << ": " << read_file("err.txt");
  }
}

}  // namespace
