// The one way a path becomes a file to open: every folder and every link on
// the way is checked, whatever the system's own protections are set to.
//
// The path is walked one name at a time from a descriptor of the folder
// reached so far, each name looked at without following it and each folder
// opened with O_NOFOLLOW, so nothing is followed that was not checked here.
// A symbolic link is followed only where the folder holding it is not shared
// (sticky and writable by everyone), or where the link belongs to the user or
// to that folder's owner: another user's link planted in /tmp leads nowhere,
// be it a folder on the way or the name at the end. At the end, a FIFO or a
// device is refused when it stands in a shared folder and belongs to neither
// the user nor the folder's owner, or when a link of another user (anyone but
// the user and root) led to it: nobody can make a run wait on a FIFO they
// planted or write a device they chose. The end itself may be anything else,
// or nothing yet; the caller opens it with open_end, which never follows a
// link either.
//
// The links of the process file system (/proc/self/fd/1, where /dev/stdout
// leads, /proc/self/cwd, …) are the one exception: their text is no path
// ("pipe:[…]", "NAME (deleted)") but stands for what a descriptor or a
// process holds, which the system reaches without walking any path. They are
// checked as every link is, and then the system follows them: into the
// folder they stand for on the way, and at the end in open_end.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "files/descriptor.hpp"

namespace frontend {

struct PathEnd {
  Descriptor folder;           // the folder the end stands in
  std::string name;            // the end's name in it ("." when the path names a folder itself)
  std::filesystem::path shown;  // the end as the links led to it, for messages
  bool exists = false;
  struct stat status {};  // of the end when it exists: never a link
  bool through_descriptor = false;  // a link of the process file system, followed by open_end
};

struct Resolution {
  PathEnd end;          // when error is 0
  int error = 0;        // what stopped it, as errno: ENOENT, ENOTDIR, ELOOP, EACCES, ...
  std::string refusal;  // for a link, FIFO or device refused by the rules above: what it is
  std::filesystem::path at;  // the name it stopped at
  bool on_the_way = false;   // at a folder on the way, not at the end

  explicit operator bool() const { return error == 0; }
  // The refusal, or the system's words for the error.
  std::string reason() const;
};

enum class MissingFolders { refused, made };

// Resolves `path` (relative to the current folder, or absolute). With
// MissingFolders::made, folders missing on the way are made (as mkdir -p).
Resolution resolve_path(const std::filesystem::path& path, MissingFolders missing = MissingFolders::refused);

// openat on the end's name in its folder, O_NOFOLLOW (but through a
// descriptor's link) | O_CLOEXEC | O_NOCTTY added: -1 with errno on failure.
int open_end(const PathEnd& end, int flags, mode_t mode = 0);

// A regular file opened for reading through the resolver, or why not: a
// FIFO or device is refused without waiting on it ("not a regular file").
struct ReadableFile {
  Descriptor descriptor;
  struct stat status {};
  int error = 0;  // ENOENT when nothing of that name exists
  std::string reason;
};
ReadableFile open_regular_file(const std::filesystem::path& path);

}  // namespace frontend
