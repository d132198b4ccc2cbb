#include "files/path_resolver.hpp"

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string_view>

#include "files/display_name.hpp"
#include "files/temporaries.hpp"

namespace frontend {
namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them
constexpr int kMostFolderAttempts = 8;  // a folder made and gone again, by someone else, this often: given up

// A folder on the way is held by a descriptor that only names it (O_PATH
// needs no permission to read the folder, as a walk by the kernel needs
// none). The browser's file system has no O_PATH, nor anyone to race.
#if defined(O_PATH) && !defined(__EMSCRIPTEN__)
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

bool shared(const struct stat& folder) { return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH); }

// Whether the folder is in the process file system, whose links the system
// follows itself (see path_resolver.hpp). The browser's file system has none.
bool in_process_file_system(int folder) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  constexpr long kProcSuperMagic = 0x9FA0;  // PROC_SUPER_MAGIC, <linux/magic.h>
  struct statfs system {};
  return ::fstatfs(folder, &system) == 0 && system.f_type == kProcSuperMagic;
#else
  (void)folder;
  return false;
#endif
}

// The names of a path, in order; a path ending in "/" names a folder, so it
// ends in ".".
void push_names(std::string_view path, std::deque<std::string>& names) {
  std::deque<std::string> found;
  size_t at = 0;
  while (at < path.size()) {
    const size_t slash = path.find('/', at);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > at) found.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
  if (!path.empty() && path.back() == '/') found.emplace_back(".");
  names.insert(names.begin(), found.begin(), found.end());
}

std::filesystem::path joined(const std::filesystem::path& folder, const std::string& name) {
  if (name == "..") {
    if (!folder.empty() && folder.filename() != ".." && folder != "/") return folder.parent_path();
    return folder == "/" ? folder : folder / name;
  }
  return name == "." ? folder : folder / name;
}

std::string what_it_is(mode_t mode) { return S_ISFIFO(mode) ? "FIFO" : "device"; }

bool read_link(int folder, const std::string& name, off_t size_hint, std::string& target) {
  size_t size = size_hint > 0 ? static_cast<size_t>(size_hint) + 1 : 256;
  for (;;) {
    target.resize(size);
    const ssize_t got = ::readlinkat(folder, name.c_str(), target.data(), size);
    if (got < 0) return false;
    if (static_cast<size_t>(got) < size) {
      target.resize(static_cast<size_t>(got));
      return true;
    }
    size *= 2;  // the link grew meanwhile
  }
}

class Walk {
 public:
  Resolution run(const std::filesystem::path& path, MissingFolders missing);

 private:
  Resolution failed(int error, const std::string& refusal = {}) {
    Resolution result;
    result.error = error;
    result.refusal = refusal;
    result.at = joined(shown_, name_);
    result.on_the_way = on_the_way_;
    return result;
  }
  Resolution ended(std::string name, bool exists, const struct stat& status);
  bool enter(const char* where, int flags = kFolderFlags) {
    Descriptor next(::openat(folder_.valid() ? folder_.get() : AT_FDCWD, where, flags));
    if (!next.valid()) return false;
    folder_ = std::move(next);
    return true;
  }

  Descriptor folder_;
  std::filesystem::path shown_;  // the folder reached, as the path and links named it
  std::string name_;             // the name looked at in it
  bool on_the_way_ = false;      // a name before the last
  bool through_foreign_link_ = false;
};

Resolution Walk::ended(std::string name, bool exists, const struct stat& status) {
  struct stat holder {};
  if (::fstat(folder_.get(), &holder) != 0) return failed(errno);
  const std::filesystem::path shown = joined(shown_, name);
  if (exists && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))) {
    const uid_t user = ::geteuid();
    if (shared(holder) && status.st_uid != user && status.st_uid != holder.st_uid)
      return failed(EACCES, display_name(shown) + " is another user's " + what_it_is(status.st_mode) + " in a shared folder");
    if (through_foreign_link_)
      return failed(EACCES, display_name(shown) + " is a " + what_it_is(status.st_mode) + " reached through another user's link");
  }
  Resolution result;
  result.end.folder = std::move(folder_);
  result.end.name = std::move(name);
  result.end.shown = shown.empty() ? std::filesystem::path(".") : shown;
  result.end.exists = exists;
  result.end.status = status;
  return result;
}

Resolution Walk::run(const std::filesystem::path& path, MissingFolders missing) {
  const std::string& text = path.native();
  if (text.empty()) return failed(ENOENT);
  std::deque<std::string> names;
  push_names(text, names);
  if (names.empty()) names.emplace_back(".");  // "/" itself
  if (!enter(text[0] == '/' ? "/" : ".")) return failed(errno);
  if (text[0] == '/') shown_ = "/";
  const uid_t user = ::geteuid();
  int links = 0, folder_attempts = 0;
  while (!names.empty()) {
    std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    name_ = name;
    on_the_way_ = !last;
    struct stat found {};
    if (name == "." || name == "..") {
      if (name == ".." && !enter("..")) return failed(errno);
      shown_ = joined(shown_, name);
      if (!last) continue;
      if (::fstat(folder_.get(), &found) != 0) return failed(errno);
      return ended(".", true, found);
    }
    if (::fstatat(folder_.get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return failed(errno);
      if (last) return ended(std::move(name), false, found);
      if (missing == MissingFolders::refused || ++folder_attempts > kMostFolderAttempts) return failed(ENOENT);
      if (make_folder(folder_.get(), name) != 0 && errno != EEXIST) return failed(errno);
      names.push_front(std::move(name));  // looked at again: it may be someone else's by now
      continue;
    }
    if (S_ISLNK(found.st_mode)) {
      if (++links > kMostLinks) return failed(ELOOP);
      struct stat holder {};
      if (::fstat(folder_.get(), &holder) != 0) return failed(errno);
      if (shared(holder) && found.st_uid != user && found.st_uid != holder.st_uid)
        return failed(EACCES, display_name(joined(shown_, name)) + " is another user's link in a shared folder");
      if (found.st_uid != user && found.st_uid != 0) through_foreign_link_ = true;
      if (in_process_file_system(folder_.get())) {
        if (last) {
          struct stat held {};
          if (::fstatat(folder_.get(), name.c_str(), &held, 0) != 0) return failed(errno);
          Resolution result = ended(std::move(name), true, held);
          if (result) result.end.through_descriptor = true;
          return result;
        }
        if (!enter(name.c_str(), kFolderFlags & ~O_NOFOLLOW)) return failed(errno);
        shown_ = joined(shown_, name);
        continue;
      }
      std::string target;
      if (!read_link(folder_.get(), name, found.st_size, target)) return failed(errno);
      if (target.empty()) return failed(ENOENT);
      if (target[0] == '/') {
        if (!enter("/")) return failed(errno);
        shown_ = "/";
      }
      const size_t before = names.size();
      push_names(target, names);
      if (names.size() == before) names.emplace_front(".");  // a link to "/"
      continue;
    }
    if (last) return ended(std::move(name), true, found);
    if (!S_ISDIR(found.st_mode)) return failed(ENOTDIR);
    // Opened without following: a link put there since it was looked at
    // fails here instead of being followed unchecked.
    if (!enter(name.c_str())) return failed(errno);
    shown_ = joined(shown_, name);
  }
  return failed(ENOENT);  // not reached: the last name always ends the walk
}

}  // namespace

std::string Resolution::reason() const { return refusal.empty() ? std::strerror(error) : refusal; }

Resolution resolve_path(const std::filesystem::path& path, MissingFolders missing) { return Walk().run(path, missing); }

int open_end(const PathEnd& end, int flags, mode_t mode) {
  return ::openat(end.folder.get(), end.name.c_str(),
                  flags | (end.through_descriptor ? 0 : O_NOFOLLOW) | O_CLOEXEC | O_NOCTTY, mode);
}

ReadableFile open_regular_file(const std::filesystem::path& path) {
  ReadableFile file;
  const auto refuse = [&](int error, std::string reason) {
    file.descriptor.reset();
    file.error = error;
    file.reason = std::move(reason);
    return std::move(file);
  };
  Resolution resolved = resolve_path(path);
  if (!resolved) return refuse(resolved.error, resolved.reason());
  const PathEnd& end = resolved.end;
  if (!end.exists) return refuse(ENOENT, std::strerror(ENOENT));
  if (S_ISDIR(end.status.st_mode)) return refuse(EISDIR, std::strerror(EISDIR));
  if (!S_ISREG(end.status.st_mode)) return refuse(EINVAL, "not a regular file");
  // Without blocking, in case a FIFO has taken the name since it was looked at.
  file.descriptor = Descriptor(open_end(end, O_RDONLY | O_NONBLOCK));
  if (!file.descriptor.valid()) return refuse(errno, std::strerror(errno));
  if (::fstat(file.descriptor.get(), &file.status) != 0) return refuse(errno, std::strerror(errno));
  if (!S_ISREG(file.status.st_mode)) return refuse(EINVAL, "not a regular file");
  ::fcntl(file.descriptor.get(), F_SETFL, ::fcntl(file.descriptor.get(), F_GETFL) & ~O_NONBLOCK);
  return file;
}

}  // namespace frontend
