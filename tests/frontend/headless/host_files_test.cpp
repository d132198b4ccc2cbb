// The disk as DOS sees it: a file the current folder does not hold is looked
// for along the data path, in order, as DOS's APPEND does.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "headless/host_files.hpp"
#include "kit/command.hpp"
#include "kit/files.hpp"

namespace {

using testing_support::ScratchDirectory;

// The file's bytes as the program reads them, or "none" when it is not found.
std::string read_through_dos(const char* name, const std::vector<std::filesystem::path>& data_path) {
  const std::unique_ptr<pc98::HostFile> file = frontend::open_host_file(name, data_path);
  if (!file) return "none";
  std::array<uint8_t, 16> bytes{};
  const int got = file->read(bytes);
  return std::string(bytes.begin(), bytes.begin() + std::max(got, 0));
}

TEST(HostFiles, AFileNotHereIsFoundAlongTheDataPathInOrderAndOnlyThen) {
  ScratchDirectory scratch("host-files-path");
  for (const char* folder : {"a", "b", "a/sub", "w.wpt"}) std::filesystem::create_directory(folder);
  for (const auto& [path, bytes] : std::vector<std::pair<const char*, const char*>>{
           {"z.wpt", "here"}, {"a/z.wpt", "a"}, {"a/x.wpt", "a"}, {"b/x.wpt", "b"}, {"b/y.wpt", "b"},
           {"b/w.wpt", "b"}, {"a/sub/s.wpt", "a"}})
    std::ofstream(path) << bytes;
  const std::vector<std::filesystem::path> ab{"a", "b"}, ba{"b", "a"};
  struct Case {
    const char* name;
    const std::vector<std::filesystem::path>& data_path;
    const char* read;
  };
  for (const Case& c : {
           Case{"z.wpt", ab, "here"},      // the current folder first
           Case{"x.wpt", ab, "a"},         // then each folder in turn
           Case{"x.wpt", ba, "b"},
           Case{"y.wpt", ab, "b"},
           Case{"w.wpt", ab, "none"},      // a folder of that name here is still no file
           Case{"sub/s.wpt", ab, "none"},  // a name with a folder is the program's own path
           Case{"nothing.wpt", ab, "none"},
       }) {
    EXPECT_EQ(read_through_dos(c.name, c.data_path), c.read) << c.name;
  }
}

TEST(HostFiles, RunAppendsTheFoldersGivenBeforeTheBundledPatterns) {
  ScratchDirectory scratch("host-files-append");
  using testing_support::bin;
  using testing_support::run_command;
  std::filesystem::create_directory("mine");
  ASSERT_EQ(run_command(bin("velca") + " pattern new rows mine/spiral").status, 0);
  ASSERT_EQ(run_command(bin("velca") + " pattern new rows here").status, 0);
  const auto recorded = [&](const std::string& run, const char* gif) {
    EXPECT_EQ(run_command(bin("velca") + " run --state " + gif + ".state --record " + gif + " " + run).status, 0);
    return testing_support::read_file(gif);
  };
  // The folder given comes before the bundled spiral: the run plays its rows pattern.
  const std::string appended = recorded("--append mine wipeplay spiral 0", "appended.gif");
  EXPECT_EQ(appended, recorded("wipeplay here 0", "here.gif"));
  EXPECT_NE(appended, recorded("wipeplay spiral 0", "bundled.gif"));
  EXPECT_FALSE(std::filesystem::exists("spiral.wpt"));  // nothing was copied here
}

}  // namespace
