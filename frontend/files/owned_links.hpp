// Symbolic links followed the way the kernel protects shared folders: a link
// is followed only when it belongs to the user or to the owner of the folder
// it stands in, so that nobody can plant one where another user writes.
#pragma once
#include <sys/stat.h>

#include <filesystem>

namespace frontend {

struct LinkEnd {
  std::filesystem::path path;  // where the links lead
  bool exists = false;         // whether something stands there (status then tells what)
  struct stat status {};
};

// Follows the links from `start` until something that is not a link, or
// nothing, stands at the end; a link that leads to something other than a
// regular file or a folder (a device, a FIFO, a descriptor in /proc) ends the
// way itself. Returns 0, or the errno of what stopped it: EACCES for a link
// that belongs to someone else, ELOOP for too many links.
int follow_owned_links(const std::filesystem::path& start, LinkEnd& end);

}  // namespace frontend
