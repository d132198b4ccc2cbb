#include "files/owned_links.hpp"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace frontend {
namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them

std::filesystem::path folder_of(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

int follow_owned_links(const std::filesystem::path& start, LinkEnd& end) {
  end = LinkEnd{start};
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat found;
    if (::lstat(end.path.c_str(), &found) != 0) return errno == ENOENT ? 0 : errno;
    end.exists = true;
    end.status = found;
    if (!S_ISLNK(found.st_mode)) return 0;
    struct stat folder;
    if (::stat(folder_of(end.path).c_str(), &folder) != 0) return errno;
    if (found.st_uid != ::geteuid() && found.st_uid != folder.st_uid) return EACCES;
    struct stat led_to;
    if (::stat(end.path.c_str(), &led_to) == 0 && !S_ISREG(led_to.st_mode) && !S_ISDIR(led_to.st_mode)) {
      end.status = led_to;
      return 0;
    }
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(end.path, error);
    if (error) return error.value();
    end.path = link.is_absolute() ? link : folder_of(end.path) / link;
    end.exists = false;
  }
  return ELOOP;
}

}  // namespace frontend
