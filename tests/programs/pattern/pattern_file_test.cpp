#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/bound_machine.hpp"
#include "kit/disk_host.hpp"
#include "pattern/pattern.hpp"

namespace {

namespace fs = std::filesystem;

class PatternFile : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() / ("velca-pattern-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override {
    fs::permissions(directory_, fs::perms::owner_all);
    fs::remove_all(directory_);
  }

  std::string path(const char* name) const { return (directory_ / name).string(); }

  void write_bytes(const char* name, const std::vector<unsigned char>& bytes) const {
    std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(directory_)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }

  std::vector<unsigned char> read_bytes(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  ErasePattern read(const std::vector<unsigned char>& bytes) const {
    write_bytes("p.wpt", bytes);
    ErasePattern pattern;
    std::memset(pattern.cell, 0x77, sizeof pattern.cell);
    EXPECT_EQ(read_pattern_file(path("p.wpt").c_str(), &pattern), PATTERN_FOUND);
    return pattern;
  }

  fs::path directory_;
  testing_support::DiskMachine machine_;  // the programs open files through DOS
};

TEST_F(PatternFile, ShortFilesReadAs255WhereBytesAreMissing) {
  const ErasePattern empty = read({});
  for (int i = 0; i < 256; ++i) EXPECT_EQ(empty.cell[i], 255) << i;

  std::vector<unsigned char> hundred(100);
  for (int i = 0; i < 100; ++i) hundred[i] = static_cast<unsigned char>(i * 3);
  const ErasePattern partial = read(hundred);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(partial.cell[i], i < 100 ? hundred[i] : 255) << i;
}

TEST_F(PatternFile, LongFilesGiveTheirFirst256BytesAndLineEndBytesAreSteps) {
  std::vector<unsigned char> bytes(1000);
  for (int i = 0; i < 1000; ++i) bytes[i] = static_cast<unsigned char>(255 - i % 256);
  bytes[0] = 0x1A, bytes[1] = 0x0D, bytes[2] = 0x0A;
  const ErasePattern pattern = read(bytes);
  EXPECT_EQ(pattern.cell[0], 26);
  EXPECT_EQ(pattern.cell[1], 13);
  EXPECT_EQ(pattern.cell[2], 10);
  for (int i = 3; i < 256; ++i) EXPECT_EQ(pattern.cell[i], bytes[i]) << i;
}

TEST_F(PatternFile, OnlyARegularFileIsFoundAndAnythingElseLeavesThePattern) {
  fs::create_directory(path("folder.wpt"));
  ASSERT_EQ(::mkfifo(path("fifo.wpt").c_str(), 0644), 0);  // opened, it would wait for a writer
  for (const char* name : {"none.wpt", "folder.wpt", "fifo.wpt", "/dev/zero"}) {
    ErasePattern pattern;
    std::memset(pattern.cell, 0x42, sizeof pattern.cell);
    const std::string file = name[0] == '/' ? name : path(name);
    EXPECT_EQ(read_pattern_file(file.c_str(), &pattern), PATTERN_NOT_FOUND) << name;
    for (unsigned char cell : pattern.cell) EXPECT_EQ(cell, 0x42) << name;
  }
}

TEST_F(PatternFile, FinishedGridWritesEachOrderMinusOne) {
  OrderGrid grid;
  for (int i = 0; i < 255; ++i) grid.cell[i] = static_cast<unsigned char>(i + 1);
  grid.cell[255] = 0;
  ASSERT_EQ(write_pattern_file(path("g.wpt").c_str(), &grid), PATTERN_WRITTEN);
  const std::vector<unsigned char> bytes = read_bytes("g.wpt");
  ASSERT_EQ(bytes.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(bytes[i], i) << i;
  EXPECT_EQ(names(), std::vector<std::string>{"g.wpt"});
}

TEST_F(PatternFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  write_bytes("old.wpt", {1, 2, 3});
  OrderGrid grid{};
  if (::geteuid() != 0) {  // root may write into a read-only directory, and over a read-only file
    fs::permissions(path("old.wpt"), fs::perms::owner_read);
    EXPECT_EQ(write_pattern_file(path("old.wpt").c_str(), &grid), PATTERN_NOT_WRITTEN);
    fs::permissions(path("old.wpt"), fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(directory_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(write_pattern_file(path("old.wpt").c_str(), &grid), PATTERN_NOT_WRITTEN);
    fs::permissions(directory_, fs::perms::owner_all);
  }
  // A folder of that name, a missing folder, a file where the folder should be.
  fs::create_directory(path("folder.wpt"));
  for (const char* name : {"folder.wpt", "no/such.wpt", "old.wpt/x.wpt"})
    EXPECT_EQ(write_pattern_file(path(name).c_str(), &grid), PATTERN_NOT_WRITTEN) << name;
  EXPECT_EQ(read_bytes("old.wpt"), (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(names(), (std::vector<std::string>{"folder.wpt", "old.wpt"}));
}

}  // namespace
