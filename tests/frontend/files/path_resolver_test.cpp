// The resolver against a model of the rules: random trees of folders (shared
// or not), files, FIFOs, devices and links belonging to the user or to other
// users, and random paths through them; what the resolver decides for each
// path must be what the rules, applied hop by hop to the model alone, decide.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "files/path_resolver.hpp"
#include "files/temporary_folder.hpp"

namespace {

namespace fs = std::filesystem;

enum class Kind { folder, file, fifo, device, link };

struct Node {
  Kind kind;
  uid_t owner;
  bool shared = false;  // a folder, sticky and writable by everyone
  std::string target = {};  // a link's
  int parent = -1;
  std::map<std::string, int> children = {};
  ino_t inode = 0;
  fs::path path = {};
};

enum class Outcome { exists, absent, refused_link, refused_special, loop, not_found, not_folder, outside };

const char* name_of(Outcome outcome) {
  static const char* const kNames[] = {"exists",    "absent",   "refused link", "refused FIFO or device",
                                       "too many links", "not found", "not a folder", "left the tree"};
  return kNames[static_cast<int>(outcome)];
}

struct Decision {
  Outcome outcome;
  ino_t end = 0;     // the end, when it exists
  ino_t folder = 0;  // the folder holding the end, when it does not
  std::string name = {};
  friend bool operator==(const Decision&, const Decision&) = default;
};

std::vector<std::string> names_of(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : path) {
    if (c != '/') {
      name += c;
    } else if (!name.empty()) {
      names.push_back(name);
      name.clear();
    }
  }
  if (!name.empty()) names.push_back(name);
  if (!path.empty() && path.back() == '/') names.push_back(".");
  return names;
}

class Tree {
 public:
  Tree(const fs::path& root, uid_t user) : root_(root), user_(user) {
    nodes_.push_back({Kind::folder, user, false, {}, -1, {}, inode_of(root), root});
  }

  // Each hop as the rules see it, on the model alone.
  Decision decide(const std::string& path) const {
    int links = 0;
    bool foreign = false;
    return walk(0, names_of(path), links, foreign);
  }

  std::vector<Node> nodes_;
  fs::path root_;
  uid_t user_;
  std::string absolute_prefix_;  // how a link names the root absolutely

  static ino_t inode_of(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_ino;
  }

 private:
  bool shared(int folder) const { return nodes_[folder].shared; }

  Decision walk(int folder, std::vector<std::string> names, int& links, bool& foreign) const {
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      const bool last = i + 1 == names.size();
      if (name == "." || name == "..") {
        if (name == "..") {
          if (folder == 0) return {Outcome::outside};
          folder = nodes_[folder].parent;
        }
        if (last) return {Outcome::exists, nodes_[folder].inode};
        continue;
      }
      const auto child = nodes_[folder].children.find(name);
      if (child == nodes_[folder].children.end()) {
        if (last) return {Outcome::absent, 0, nodes_[folder].inode, name};
        return {Outcome::not_found};
      }
      const Node& node = nodes_[child->second];
      if (node.kind == Kind::link) {
        if (++links > 40) return {Outcome::loop};
        if (shared(folder) && node.owner != user_ && node.owner != nodes_[folder].owner) return {Outcome::refused_link};
        if (node.owner != user_ && node.owner != 0) foreign = true;
        std::vector<std::string> rest;
        int start = folder;
        std::string target = node.target;
        if (target[0] == '/') {
          if (target.compare(0, absolute_prefix_.size(), absolute_prefix_) != 0) return {Outcome::outside};
          target = target.substr(absolute_prefix_.size());
          start = 0;
          rest = names_of(target);
          if (rest.empty()) rest.push_back(".");
        } else {
          rest = names_of(target);
        }
        rest.insert(rest.end(), names.begin() + static_cast<long>(i) + 1, names.end());
        return walk(start, rest, links, foreign);
      }
      if (last) {
        const bool special = node.kind == Kind::fifo || node.kind == Kind::device;
        if (special && shared(folder) && node.owner != user_ && node.owner != nodes_[folder].owner)
          return {Outcome::refused_special};
        if (special && foreign) return {Outcome::refused_special};
        return {Outcome::exists, node.inode};
      }
      if (node.kind != Kind::folder) return {Outcome::not_folder};
      folder = child->second;
    }
    return {Outcome::exists, nodes_[folder].inode};
  }
};

// Whether this process may give a file to another user (root may; the
// browser's file system takes the call and changes nothing).
bool gives_files_away(const fs::path& folder) {
  const fs::path probe = folder / ("velca-owner-probe-" + std::to_string(::getpid()));
  fs::create_symlink("x", probe);
  struct stat status {};
  const bool given = ::lchown(probe.c_str(), 60001, 60001) == 0 && ::lstat(probe.c_str(), &status) == 0 &&
                     status.st_uid == 60001;
  fs::remove(probe);
  return given;
}

Decision resolved(const std::string& path) {
  const frontend::Resolution resolution = frontend::resolve_path(path);
  if (!resolution) {
    if (resolution.refusal.find("link in a shared folder") != std::string::npos) return {Outcome::refused_link};
    if (!resolution.refusal.empty()) return {Outcome::refused_special};
    if (resolution.error == ELOOP) return {Outcome::loop};
    if (resolution.error == ENOENT) return {Outcome::not_found};
    if (resolution.error == ENOTDIR) return {Outcome::not_folder};
    return {Outcome::outside, 0, 0, resolution.reason()};
  }
  if (resolution.end.exists) return {Outcome::exists, resolution.end.status.st_ino};
  struct stat folder {};
  ::fstat(resolution.end.folder.get(), &folder);
  return {Outcome::absent, 0, folder.st_ino, resolution.end.name};
}

std::string random_path(std::mt19937& random, int most_names) {
  static const char* const kNames[] = {"a", "b", "c", "d", "e", ".", ".."};  // "e" is never made
  std::string path;
  const int count = 1 + static_cast<int>(random() % most_names);
  for (int i = 0; i < count; ++i) path += std::string(i ? "/" : "") + kNames[random() % 7];
  if (random() % 5 == 0) path += "/";
  return path;
}

// Builds a random tree both on disk and in the model. Owners other than the
// user (and devices) only where the test may make them: as root.
void grow(Tree& tree, std::mt19937& random, bool root) {
  const uid_t others[] = {tree.user_, 0, 60002, 60003};
  for (int made = 0; made < 40; ++made) {
    std::vector<int> folders;
    for (size_t i = 0; i < tree.nodes_.size(); ++i)
      if (tree.nodes_[i].kind == Kind::folder) folders.push_back(static_cast<int>(i));
    const int parent = folders[random() % folders.size()];
    const std::string name(1, static_cast<char>('a' + random() % 4));
    if (tree.nodes_[parent].children.count(name)) continue;
    const fs::path path = tree.nodes_[parent].path / name;
    static constexpr Kind kKinds[] = {Kind::folder, Kind::folder, Kind::folder, Kind::link, Kind::link,
                                      Kind::link,   Kind::file,   Kind::fifo,   Kind::device, Kind::fifo};
    Node node{kKinds[random() % 10], root ? others[random() % 4] : tree.user_};
    node.parent = parent;
    node.path = path;
    int made_ok = -1;
    switch (node.kind) {
      case Kind::folder: {
        // Only sticky and writable by everyone together make a folder shared.
        static constexpr mode_t kModes[] = {0755, 0777, 01755, 01777, 01777};
        const mode_t mode = kModes[random() % 5];
        node.shared = mode == 01777;
        made_ok = ::mkdir(path.c_str(), 0755);
        if (made_ok == 0) made_ok = ::chmod(path.c_str(), mode);
        break;
      }
      case Kind::file:
        made_ok = ::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0644));
        break;
      case Kind::fifo:
        made_ok = ::mkfifo(path.c_str(), 0644);
        break;
      case Kind::device:
        made_ok = root ? ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) : -1;
        break;
      case Kind::link: {
        const std::string target = random_path(random, 3);
        node.target = random() % 4 == 0 ? tree.absolute_prefix_ + target : target;
        made_ok = ::symlink(node.target.c_str(), path.c_str());
        break;
      }
    }
    if (made_ok != 0) continue;  // not on this system (a device in a container): the tree goes without
    // Made by this process: given to its owner, where the test may.
    if (node.owner != ::geteuid() && ::lchown(path.c_str(), node.owner, node.owner) != 0) node.owner = ::geteuid();
    node.inode = Tree::inode_of(path);
    tree.nodes_.push_back(node);
    tree.nodes_[parent].children[name] = static_cast<int>(tree.nodes_.size()) - 1;
  }
}

// As root, every other tree is walked as another user (60001), for whom
// root's links are not another user's and the user's own are.
TEST(PathResolver, DecidesEveryPathAsTheRulesDoHopByHop) {
  const bool root = gives_files_away(fs::temp_directory_path());
  constexpr uid_t kOtherUser = 60001;
  const bool switches_user = root && ::seteuid(kOtherUser) == 0 && ::seteuid(0) == 0;
  std::mt19937 random(2201);
  std::map<Outcome, int> seen;
  int compared = 0;
  constexpr int kTrees = 200, kPathsPerTree = 60;
  for (int round = 0; round < kTrees; ++round) {
    const frontend::TemporaryFolder scratch("resolver-model");
    const fs::path top = fs::canonical(scratch.path());
    const bool as_other_user = switches_user && round % 2;
    fs::permissions(top, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    Tree tree(top, as_other_user ? kOtherUser : ::geteuid());
    tree.absolute_prefix_ = top.string() + "/";
    grow(tree, random, root);
    const fs::path previous = fs::current_path();
    fs::current_path(top);
    if (as_other_user) {
      ASSERT_EQ(::seteuid(kOtherUser), 0);
    }
    for (int i = 0; i < kPathsPerTree; ++i) {
      const std::string path = random_path(random, 5);
      const Decision expected = tree.decide(path);
      if (expected.outcome == Outcome::outside) continue;  // out of the model: /tmp and above
      const Decision got = resolved(path);
      ++compared;
      ++seen[expected.outcome];
      EXPECT_EQ(got, expected) << "round " << round << ", path " << path << ": got " << name_of(got.outcome)
                               << " " << got.name << ", the rules say " << name_of(expected.outcome);
    }
    if (as_other_user) {
      ASSERT_EQ(::seteuid(0), 0);
    }
    fs::current_path(previous);
  }
  std::string figures;
  for (const auto& [outcome, count] : seen) figures += std::string(name_of(outcome)) + " " + std::to_string(count) + ", ";
  std::printf("resolver against the model: %d trees, %d paths compared (%s)\n", kTrees, compared,
              figures.substr(0, figures.size() - 2).c_str());
  // Every outcome of the rules was met, so no part of them went untried.
  if (root) {
    EXPECT_EQ(seen.size(), 7u) << figures;
  }
}

}  // namespace

namespace {

TEST(PathResolver, FollowsFortyLinksAndNoMore) {
  const frontend::TemporaryFolder scratch("resolver-links");
  std::ofstream(scratch.path() / "end") << "x";
  // link0 -> link1 -> ... -> link40 -> end: from link1, 40 links; from link0, 41.
  for (int i = 0; i <= 40; ++i)
    fs::create_symlink(i == 40 ? "end" : "link" + std::to_string(i + 1), scratch.path() / ("link" + std::to_string(i)));
  const frontend::Resolution forty = frontend::resolve_path(scratch.path() / "link1");
  ASSERT_TRUE(forty) << forty.reason();
  EXPECT_EQ(forty.end.name, "end");
  EXPECT_EQ(frontend::resolve_path(scratch.path() / "link0").error, ELOOP);
}

TEST(PathResolver, MakesMissingFoldersButNeverThroughARefusedLink) {
  const frontend::TemporaryFolder scratch("resolver-made");
  const frontend::Resolution made = frontend::resolve_path(scratch.path() / "new/deeper/x", frontend::MissingFolders::made);
  ASSERT_TRUE(made) << made.reason();
  EXPECT_FALSE(made.end.exists);
  EXPECT_TRUE(fs::is_directory(scratch.path() / "new/deeper"));
  EXPECT_EQ(frontend::resolve_path(scratch.path() / "other/x").error, ENOENT);
  EXPECT_FALSE(fs::exists(scratch.path() / "other"));
  fs::create_directory(scratch.path() / "shared");
  fs::permissions(scratch.path() / "shared", fs::perms::all | fs::perms::sticky_bit);
  fs::create_directory(scratch.path() / "protected");
  if (!gives_files_away(scratch.path())) GTEST_SKIP() << "only root may give a link to another user";
  fs::create_symlink(scratch.path() / "protected", scratch.path() / "shared/planted");
  ASSERT_EQ(::lchown((scratch.path() / "shared/planted").c_str(), 60001, 60001), 0);
  const frontend::Resolution refused =
      frontend::resolve_path(scratch.path() / "shared/planted/a/b", frontend::MissingFolders::made);
  EXPECT_EQ(refused.error, EACCES);
  EXPECT_TRUE(refused.on_the_way);
  EXPECT_TRUE(fs::is_empty(scratch.path() / "protected"));
}

}  // namespace
