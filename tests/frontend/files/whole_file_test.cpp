#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "files/temporary_folder.hpp"
#include "files/whole_file.hpp"

namespace {

using frontend::Failure;
using frontend::FailureKind;
using frontend::WholeFileRead;

constexpr WholeFileRead kSmall{.max_bytes = 4, .kind = FailureKind::bad_input, .what = "the thing"};

TEST(WholeFile, ReadsARegularFileUpToItsLimit) {
  const frontend::TemporaryFolder folder("whole-file-test");
  for (const std::string& bytes : {std::string(), std::string("a\0\xFF", 3), std::string("four")}) {
    std::ofstream(folder.path() / "f", std::ios::binary) << bytes;
    EXPECT_EQ(frontend::read_whole_file(folder.path() / "f", kSmall), bytes);
    EXPECT_EQ(frontend::read_whole_file_if_present(folder.path() / "f", kSmall), bytes);
  }
  EXPECT_EQ(frontend::read_whole_file_if_present(folder.path() / "none", kSmall), std::nullopt);
}

TEST(WholeFile, RefusesWhatItCannotReadWholeWithTheReason) {
  const frontend::TemporaryFolder folder("whole-file-test");
  const auto path = [&](const char* name) { return folder.path() / name; };
  std::ofstream(path("five"), std::ios::binary) << "fives";
  std::filesystem::create_directory(path("dir"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);  // refused at once, no writer awaited
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"none", "No such file or directory"},
      {"five", "5 bytes, more than 4"},
      {"dir", "Is a directory"},
      {"fifo", "not a regular file"},
  };
  for (const auto& c : cases) {
    for (const bool if_present : {false, true}) {
      if (if_present && std::string(c.name) == "none") continue;
      try {
        if (if_present) frontend::read_whole_file_if_present(path(c.name), {4, FailureKind::machine, "the thing"});
        else frontend::read_whole_file(path(c.name), {4, FailureKind::machine, "the thing"});
        ADD_FAILURE() << c.name << " was read";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.kind(), FailureKind::machine);
        EXPECT_EQ(failure.what(), path(c.name).string() + ": cannot read the thing: " + c.why);
      }
    }
  }
}

TEST(WholeFile, ADescriptorNamedThroughItsLinkIsReadAsItStands) {
  const frontend::TemporaryFolder folder("whole-file-descriptor");
  const int removed = ::open((folder.path() / "gone").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(removed, 0);
  ASSERT_EQ(::write(removed, "four", 4), 4);
  ASSERT_EQ(::unlink((folder.path() / "gone").c_str()), 0);
  EXPECT_EQ(frontend::read_whole_file("/dev/fd/" + std::to_string(removed), kSmall), "four");
  ::close(removed);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const std::string pipe = "/proc/self/fd/" + std::to_string(pipe_ends[0]);
  try {
    frontend::read_whole_file(pipe, kSmall);
    ADD_FAILURE() << "a pipe was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.what(), pipe + ": cannot read the thing: not a regular file");
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

}  // namespace
