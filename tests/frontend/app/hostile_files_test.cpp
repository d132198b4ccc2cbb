// What another user can plant, or a clumsy one leave, where velca writes: a
// link of someone else's in a shared folder is refused by every writer, on
// the way or at the end of a chain; a FIFO or device they planted is refused
// without waiting on it; the user's own link is written through and stays a
// link, the user's own FIFOs and devices are written straight and never
// replaced, the old file keeps its mode, and names at the temporaries' old
// fixed places change nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fault_helpers.hpp"

namespace {

namespace fs = std::filesystem;
using namespace fault_testing;
using testing_support::run_command;
using testing_support::ScratchDirectory;
using Files = std::vector<std::string>;

constexpr uid_t kSomeoneElse = 65534;  // nobody

// `name`, made already, given to another user; false where the tests may not
// give a file away (only root may).
bool give_away(const std::string& name) { return ::lchown(name.c_str(), kSomeoneElse, kSomeoneElse) == 0; }

// A link named `link` to `victim`, belonging to another user.
bool plant_link(const std::string& victim, const std::string& link) {
  fs::create_symlink(victim, link);
  return give_away(link);
}

bool plant_fifo(const std::string& name) { return ::mkfifo(name.c_str(), 0666) == 0 && give_away(name); }

// A folder that everyone may write, as /tmp: sticky, so that each user may
// remove only their own names in it.
void make_shared(const std::string& folder) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
}

TEST(HostileFiles, ALinkPlantedByAnotherUserIsRefusedByEveryWriter) {
  ScratchDirectory scratch("planted");
  make_shared(".");
  write_file("pat.wpt", ascending_pattern());
  write_file("victim", "precious");
  const struct {
    const char* link;
    std::string command;
    int status;
  } cases[] = {
      {"p.wpt", "pattern new bayer p", 1},
      {"p.png", "pattern show --png p.png pat", 1},
      {"p.pgm", "pattern export pat p.pgm", 1},
      {"p.png", "screenshot --state s p.png", 1},
      {"p.gif", "run --state s --record p.gif wipeplay pat 0", 125},
      {"p.trace", "run --state s --trace p.trace wipeplay pat 0", 125},
      {"p.state", "run --state p.state wipeplay pat 0", 125},
      {"p.state.lock", "run --state p.state wipeplay pat 0", 125},
  };
  for (const auto& c : cases) {
    if (!plant_link("victim", c.link)) GTEST_SKIP() << "only root may give a link to another user";
    const auto result = run_command(velca(c.command + " 2>&1"));
    EXPECT_EQ(result.status, c.status) << c.command;
    EXPECT_NE(result.out.find(std::string("velca: ") + c.link), std::string::npos) << c.command << ": " << result.out;
    EXPECT_EQ(read_file("victim"), "precious") << c.command;
    EXPECT_TRUE(fs::is_symlink(c.link)) << c.command;
    fs::remove(c.link);
  }
  // wipemake through DOS: "えら～", the victim kept.
  ASSERT_TRUE(plant_link("victim", "edited.wpt"));
  write_file("session.txt", click_every_square());
  const auto result = run_command(velca("run --state s --mouse-script session.txt wipemake edited"));
  EXPECT_EQ(result.out, save_failed_output());
  EXPECT_EQ(read_file("victim"), "precious");
}

// The reproductions of what another user could make root do through a shared
// folder: each is refused at once with one line naming what was planted, and
// nothing is written anywhere.
TEST(HostileFiles, WhatAnotherUserPlantsInASharedFolderIsRefusedOnTheWayAndAtTheEnd) {
  ScratchDirectory scratch("planted-chains");
  make_shared("shared");
  fs::create_directory("protected");
  fs::create_directory("hers");
  write_file("session.txt", click_every_square());
  if (!plant_fifo("shared/fifo")) GTEST_SKIP() << "only root may give a file to another user";
  plant_link("fifo", "shared/shot.png");
  fs::create_symlink("shared/shot.png", "out.png");  // the user's own link, to her link, to her FIFO
  plant_link("/dev/full", "shared/full.png");
  fs::create_symlink("shared/full.png", "full.png");
  plant_link(fs::absolute("protected"), "shared/gifs");
  plant_fifo("shared/q.wpt");
  plant_fifo("shared/q.png");
  plant_link("/dev/full", "hers/full.png");  // in her own folder, where her links are followed
  give_away("hers");
  const std::string her_link = "another user's link in a shared folder";
  const struct {
    std::string command;
    int status;
    std::string says;
  } cases[] = {
      {"screenshot --state s out.png", 1, "out.png: cannot be written: shared/shot.png is " + her_link},
      {"screenshot --state s full.png", 1, "full.png: cannot be written: shared/full.png is " + her_link},
      {"pattern new circle shared/gifs/ring", 1, "shared/gifs/ring.wpt: cannot be written: shared/gifs is " + her_link},
      {"pattern preview --out-dir shared/gifs spiral", 1,
       "shared/gifs: cannot make the folder: shared/gifs is " + her_link},
      {"pattern new spiral shared/q", 1,
       "shared/q.wpt: cannot be written: shared/q.wpt is another user's FIFO in a shared folder"},
      {"screenshot --state s shared/q.png", 1,
       "shared/q.png: cannot be written: shared/q.png is another user's FIFO in a shared folder"},
      {"screenshot --state s hers/full.png", 1,
       "hers/full.png: cannot be written: /dev/full is a device reached through another user's link"},
      {"run --state shared/gifs/s wipeplay", 125, "shared/gifs/s: cannot reach the machine state: shared/gifs is " + her_link},
  };
  for (const auto& c : cases) {
    const auto result = run_command("timeout 10 " + velca(c.command + " 2>&1"));
    EXPECT_EQ(result.status, c.status) << c.command;
    EXPECT_EQ(result.out, "velca: " + c.says + "\n") << c.command;
  }
  // wipemake through DOS, in the shared folder: "えら～", and nothing waits.
  const auto saved = run_command("cd shared && timeout 10 " + velca("run --state ../s --mouse-script ../session.txt wipemake q"));
  EXPECT_EQ(saved.out, save_failed_output());
  EXPECT_TRUE(fs::is_empty("protected"));
  EXPECT_TRUE(fs::is_fifo("shared/q.wpt"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(files_in("shared"), (Files{"fifo", "full.png", "gifs", "q.png", "q.wpt", "shot.png"}));
}

// A state that is no regular file gets no lock beside it.
TEST(HostileFiles, ALockIsMadeOnlyBesideARegularFile) {
  ScratchDirectory scratch("lock-beside");
  ASSERT_EQ(::mkfifo("s.fifo", 0644), 0);
  for (const char* state : {"s.fifo", "/dev/zero"}) {
    const auto result = run_command("timeout 10 " + velca(std::string("run --state ") + state + " wipeplay 2>&1"));
    EXPECT_EQ(result.status, 125) << state;
    EXPECT_EQ(result.out, std::string("velca: ") + state + ": cannot read the machine state: not a regular file\n");
    EXPECT_FALSE(fs::exists(std::string(state) + ".lock")) << state;
  }
}

TEST(HostileFiles, TheUsersOwnLinkIsWrittenThroughAndStaysALink) {
  ScratchDirectory scratch("own-link");
  write_file("session.txt", click_every_square());
  fs::create_directory("real");
  fs::create_symlink("real/p.wpt", "p.wpt");  // to a file not there yet
  ASSERT_EQ(run_command(velca("pattern new rows p")).status, 0);
  EXPECT_EQ(read_file("real/p.wpt").size(), 256u);
  ASSERT_EQ(run_command(velca("run --state s --mouse-script session.txt wipemake p")).status, 0);
  EXPECT_EQ(read_file("real/p.wpt").substr(0, 3), std::string("\0\1\2", 3));  // the editor's order
  fs::create_symlink("real/machine.state", "m.state");
  ASSERT_EQ(run_command(velca("reset --state m.state")).status, 0);
  ASSERT_EQ(run_command(velca("run --state m.state wipeplay p 0")).status, 0);
  EXPECT_TRUE(fs::is_symlink("p.wpt"));
  EXPECT_TRUE(fs::is_symlink("m.state"));
  EXPECT_EQ(files_in("real"), (Files{"machine.state", "machine.state.lock", "p.wpt"}));
  // Two names of one state share its lock: the lock stands beside the file itself.
  EXPECT_EQ(files_in("."), (Files{"m.state", "p.wpt", "real", "s", "s.lock", "session.txt"}));
}

TEST(HostileFiles, FifosAndDevicesAreWrittenStraightAndStayWhatTheyAre) {
  ScratchDirectory scratch("devices");
  write_file("pat.wpt", ascending_pattern());
  // The user's own links to devices: written through, straight.
  fs::create_symlink("/dev/null", "null.png");
  fs::create_symlink("/dev/full", "full.png");
  EXPECT_EQ(run_command(velca("pattern show --png null.png pat")).status, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  const auto full = run_command(velca("screenshot --state s full.png 2>&1"));
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "velca: full.png: cannot be written: No space left on device\n");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_symlink("full.png"));
  // "-" is standard output.
  const auto piped = run_command(velca("screenshot --state s -"));
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out.substr(0, 4), "\x89PNG");
  ASSERT_EQ(::mkfifo("rule.pgm", 0644), 0);
  std::string received;
  std::thread reader([&] { received = read_file("rule.pgm"); });
  EXPECT_EQ(run_command(velca("pattern export pat rule.pgm --size 16x16")).status, 0);
  reader.join();
  EXPECT_EQ(received.substr(0, 15), "P5\n16 16\n65535\n");
  EXPECT_EQ(received.size(), 15u + 16 * 16 * 2);
  EXPECT_TRUE(fs::is_fifo("rule.pgm"));
}

TEST(HostileFiles, AReplacedFileKeepsItsMode) {
  ScratchDirectory scratch("modes");
  write_file("p.wpt", "old");
  fs::permissions("p.wpt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(run_command(velca("pattern new spiral p")).status, 0);
  EXPECT_EQ(read_file("p.wpt").size(), 256u);
  EXPECT_EQ(fs::status("p.wpt").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(HostileFiles, AWriteProtectedFileIsKept) {
  if (!testing_support::unprivileged_user_available()) GTEST_SKIP() << "root here may not become another user";
  ScratchDirectory scratch("protected");
  write_file("q.wpt", "kept");
  write_file("session.txt", click_every_square());
  testing_support::give_to_unprivileged(scratch.path());
  fs::permissions("q.wpt", fs::perms::owner_read);
  const auto result = run_command(unprivileged_velca("pattern new spiral q 2>&1"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "velca: q.wpt: cannot be written: Permission denied\n");
  EXPECT_EQ(run_command(unprivileged_velca("run --state s --mouse-script session.txt wipemake q")).out, save_failed_output());
  EXPECT_EQ(read_file("q.wpt"), "kept");
}

TEST(HostileFiles, WhatStandsAtTheOldTemporaryNamesIsLeftAlone) {
  ScratchDirectory scratch("old-temporaries");
  write_file("victim", "precious");
  write_file("session.txt", click_every_square());
  write_file("mine.wpt.tmp", "the user's own file");
  fs::create_symlink("victim", "sym.wpt.tmp");
  ASSERT_EQ(::mkfifo("fifo.wpt.tmp", 0644), 0);
  for (const char* name : {"mine", "sym", "fifo"}) {
    EXPECT_EQ(run_command(velca(std::string("pattern new bayer ") + name)).status, 0) << name;
    EXPECT_EQ(run_command(velca(std::string("run --state s --mouse-script session.txt wipemake ") + name)).status, 0)
        << name;
    EXPECT_EQ(read_file(std::string(name) + ".wpt").size(), 256u) << name;
  }
  EXPECT_EQ(read_file("victim"), "precious");
  EXPECT_EQ(read_file("mine.wpt.tmp"), "the user's own file");
  EXPECT_TRUE(fs::is_fifo("fifo.wpt.tmp"));
  EXPECT_EQ(files_in("."), (Files{"fifo.wpt", "fifo.wpt.tmp", "mine.wpt", "mine.wpt.tmp", "s", "s.lock", "session.txt",
                                  "sym.wpt", "sym.wpt.tmp", "victim"}));
}

TEST(HostileFiles, ConcurrentSavesOfOneNameLeaveAWholeFile) {
  ScratchDirectory scratch("concurrent");
  std::vector<std::thread> savers;
  for (const char* kind : {"bayer", "rows", "columns", "spiral", "diagonal", "circle"})
    savers.emplace_back([kind] { EXPECT_EQ(run_command(velca(std::string("pattern new ") + kind + " p")).status, 0); });
  for (std::thread& saver : savers) saver.join();
  EXPECT_EQ(read_file("p.wpt").size(), 256u);
  EXPECT_EQ(files_in("."), Files{"p.wpt"});
}

}  // namespace
