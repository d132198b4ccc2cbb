#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/display_name.hpp"
#include "files/output_file.hpp"
#include "files/temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;
using frontend::Failure;
using frontend::OutputFile;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::span<const uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(OutputFile, TheTargetChangesOnlyAtCommitAndAnAbandonedFileLeavesNothing) {
  const frontend::TemporaryFolder folder("output-file-test");
  const fs::path target = folder.path() / "out";
  std::ofstream(target) << "old";
  {
    OutputFile file(target);
    file.write(bytes_of("new"));
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(names_in(folder.path()).size(), 2u);  // the target and its temporary
  }  // abandoned: a failure on the way, an exception, an interruption
  EXPECT_EQ(read(target), "old");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"out"});
  OutputFile file(target);
  file.write(bytes_of("new"));
  file.commit();
  EXPECT_EQ(read(target), "new");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"out"});
}

// Any byte string (but "/" and NUL, which no name may hold) as the name of a
// file to write: it is written whole under exactly that name, or refused with
// a message whose name shows no control byte, and the folder holds nothing else.
TEST(OutputFile, AnyByteStringAsANameIsWrittenWholeOrRefusedCleanly) {
  const frontend::TemporaryFolder folder("output-file-names");
  std::mt19937 random(98);
  for (int round = 0; round < 400; ++round) {
    std::string name(1 + random() % 300, ' ');
    for (char& c : name) {
      do c = static_cast<char>(random() % 256);
      while (c == '/' || c == '\0');
    }
    if (name == "." || name == "..") continue;
    const std::string content = "round " + std::to_string(round);
    try {
      frontend::write_whole_file(folder.path() / name, bytes_of(content));
      EXPECT_EQ(read(folder.path() / name), content);
      EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{name});
      fs::remove(folder.path() / name);
    } catch (const Failure& failure) {
      const std::string message = failure.what();
      EXPECT_EQ(message.find_first_of(std::string("\x01\x1B\x07\x7F", 4)), std::string::npos) << message;
      EXPECT_TRUE(names_in(folder.path()).empty()) << message;
    }
  }
}

// Pieces for one gathered write: more of them than one system call takes,
// one piece standing many times, empty ones among them.
struct GatheredPieces {
  std::string head = "head:", repeated = "0123456789", tail = ":tail";
  std::vector<std::span<const uint8_t>> pieces;
  std::string expected;
  GatheredPieces() {
    pieces.push_back(bytes_of(head));
    expected = head;
    for (int i = 0; i < 3000; ++i) {
      pieces.push_back(i % 7 ? bytes_of(repeated) : std::span<const uint8_t>());
      if (i % 7) expected += repeated;
    }
    pieces.push_back(bytes_of(tail));
    expected += tail;
  }
};

TEST(OutputFile, GatheredPiecesArriveInOrder) {
  const frontend::TemporaryFolder folder("output-file-gathered");
  const GatheredPieces gathered;
  OutputFile file(folder.path() / "out");
  file.write(gathered.pieces);
  file.commit();
  EXPECT_EQ(read(folder.path() / "out"), gathered.expected);
}

TEST(OutputFile, ADeviceThatRefusesGatheredPiecesGivesTheReason) {
  const GatheredPieces gathered;
  OutputFile full("/dev/full");
  try {
    full.write(gathered.pieces);
    ADD_FAILURE() << "a write to /dev/full succeeded";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("No space left on device"), std::string::npos) << failure.what();
  }
}

// /dev/stdout, /dev/fd/N and /proc/self/fd/N name an open descriptor: its
// link's text ("pipe:[…]", "NAME (deleted)") is no path, and what is written
// goes to what the descriptor holds.
TEST(OutputFile, ADescriptorNamedThroughItsLinkIsWrittenAsItStands) {
  const frontend::TemporaryFolder folder("output-file-descriptor");
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  {
    OutputFile file("/dev/fd/" + std::to_string(pipe_ends[1]));
    file.write(bytes_of("piped"));
    file.commit();
  }
  ::close(pipe_ends[1]);
  char got[16] = {};
  EXPECT_EQ(::read(pipe_ends[0], got, sizeof got), 5);
  EXPECT_EQ(std::string(got), "piped");
  ::close(pipe_ends[0]);
  // A file removed while it is open is written whole, and no file named after it appears.
  const int removed = ::open((folder.path() / "gone").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(removed, 0);
  ASSERT_EQ(::write(removed, "older and longer", 16), 16);
  ASSERT_EQ(::unlink((folder.path() / "gone").c_str()), 0);
  {
    OutputFile file("/proc/self/fd/" + std::to_string(removed));
    file.write(bytes_of("kept"));
    file.commit();
  }
  char kept[32] = {};
  EXPECT_EQ(::pread(removed, kept, sizeof kept, 0), 4);
  EXPECT_EQ(std::string(kept), "kept");
  EXPECT_TRUE(names_in(folder.path()).empty());
  ::close(removed);
}

TEST(DisplayName, ShowsNoControlByteAndKeepsLongNamesShort) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"plain/name.wpt", "plain/name.wpt"},
      {"a\x1B[2J\n\x7F", "a\\x1B[2J\\x0A\\x7F"},
      {"\x1B]0;title\x07", "\\x1B]0;title\\x07"},        // the terminal's title
      {"c1\xC2\x9B" "31m", "c1\\xC2\\x9B31m"},           // U+009B, CSI in UTF-8
      {"\xC2\x85 and \xC2\xA0", "\\xC2\\x85 and \xC2\xA0"},  // NEL is a control, NBSP is not
      {"lone\x9B", "lone\\x9B"},                          // a C1 byte on its own
      {"\xE3\x81", "\\xE3\\x81"},                          // a character cut short
      {"\xC0\xAF", "\\xC0\\xAF"},                          // an overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},      // past U+10FFFF
      {"\xE3\x81\x82\xF0\x9F\x98\x80", "\xE3\x81\x82\xF0\x9F\x98\x80"},  // "あ" and an emoji stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frontend::display_name(c.name), c.shown) << c.name;
    EXPECT_EQ(frontend::escaped_name(c.name), c.shown) << c.name;
  }
  EXPECT_EQ(frontend::without_control_bytes("two\nlines\xC2\x9B"), "two\nlines\\xC2\\x9B");
  EXPECT_EQ(frontend::escaped_name(std::string(300, 'x')), std::string(300, 'x'));
  EXPECT_EQ(frontend::display_name(std::string(300, 'x')), std::string(70, 'x') + "..." + std::string(40, 'x'));
  // A cut never splits a UTF-8 character: "あ" is three bytes.
  std::string japanese;
  for (int i = 0; i < 60; ++i) japanese += "あ";
  const std::string shown = frontend::display_name(japanese);
  EXPECT_EQ(shown.substr(0, 69), japanese.substr(0, 69));
  EXPECT_EQ(shown.substr(69, 3), "...");
  std::mt19937 random(7);
  for (int round = 0; round < 1000; ++round) {
    std::string name(random() % 400, ' ');
    for (char& c : name) c = static_cast<char>(random() % 256);
    const std::string shown = frontend::display_name(name);
    for (const char c : shown) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << round;
    EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << round;
    EXPECT_LE(shown.size(), 4 * frontend::kShownNameBytes + 3) << round;
  }
}

}  // namespace
