#include "files/temporaries.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <vector>

namespace frontend {
namespace {

constexpr int kMostNameAttempts = 100;

struct Temporary {
  int folder;                  // a descriptor of its own for the folder of a file; -1 for a folder
  std::filesystem::path path;  // the file's name in that folder, or the folder's path
  friend bool operator==(const Temporary&, const Temporary&) = default;
};

// Never destroyed: an interruption may come while the process exits.
std::mutex& registry_lock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

std::vector<Temporary>& remembered() {
  static std::vector<Temporary>* const temporaries = new std::vector<Temporary>;
  return *temporaries;
}

std::vector<Temporary>::iterator find_file(int folder, const std::string& name) {
  std::vector<Temporary>& all = remembered();
  struct stat wanted {};
  ::fstat(folder, &wanted);
  return std::find_if(all.begin(), all.end(), [&](const Temporary& temporary) {
    struct stat held {};
    return temporary.folder >= 0 && temporary.path == name && ::fstat(temporary.folder, &held) == 0 &&
           held.st_dev == wanted.st_dev && held.st_ino == wanted.st_ino;
  });
}

void forget(std::vector<Temporary>::iterator temporary) {
  if (temporary == remembered().end()) return;
  if (temporary->folder >= 0) ::close(temporary->folder);
  remembered().erase(temporary);
}

void remove(const Temporary& temporary) {
  if (temporary.folder >= 0) {
    ::unlinkat(temporary.folder, temporary.path.c_str(), 0);
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(temporary.path, ignored);
}

std::string random_letters(size_t count) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string letters;
  uint64_t bits = (uint64_t{device()} << 32) | device();
  for (size_t i = 0; i < count; ++i, bits /= 62) letters += kLetters[bits % 62];
  return letters;
}

}  // namespace

int create_temporary_file(int folder, const std::string& stem, std::string& name) {
  std::lock_guard<std::mutex> hold(registry_lock());
  for (int attempt = 0; attempt < kMostNameAttempts; ++attempt) {
    name = "." + stem + "." + random_letters(6);
    const int descriptor =
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0 && errno == EEXIST) continue;
    if (descriptor < 0) return -1;
    const int held = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (held < 0) {
      const int error = errno;
      ::unlinkat(folder, name.c_str(), 0);
      ::close(descriptor);
      errno = error;
      return -1;
    }
    remembered().push_back({held, name});
    return descriptor;
  }
  errno = EEXIST;
  return -1;
}

bool create_temporary_folder(std::string& pattern) {
  std::lock_guard<std::mutex> hold(registry_lock());
  if (!::mkdtemp(pattern.data())) return false;
  remembered().push_back({-1, pattern});
  return true;
}

bool commit_temporary(int folder, const std::string& name, const std::string& target) {
  std::lock_guard<std::mutex> hold(registry_lock());
  if (::renameat(folder, name.c_str(), folder, target.c_str()) != 0) return false;
  forget(find_file(folder, name));
  return true;
}

int make_folder(int folder, const std::string& name) {
  std::lock_guard<std::mutex> hold(registry_lock());
  return ::mkdirat(folder, name.c_str(), 0777);
}

void remove_temporary_file(int folder, const std::string& name) {
  std::lock_guard<std::mutex> hold(registry_lock());
  ::unlinkat(folder, name.c_str(), 0);
  forget(find_file(folder, name));
}

void remove_temporary_folder(const std::filesystem::path& folder) {
  std::lock_guard<std::mutex> hold(registry_lock());
  const Temporary temporary{-1, folder};
  remove(temporary);
  forget(std::find(remembered().begin(), remembered().end(), temporary));
}

void remove_every_temporary_for_good() {
  registry_lock().lock();  // never unlocked: nothing of this run may start a new file
  // The run may still be making a file inside a temporary folder (a lock, a
  // copy) while the folder is emptied: it is emptied again until it is gone.
  for (const Temporary& temporary : remembered()) {
    if (temporary.folder >= 0) {
      remove(temporary);
      continue;
    }
    std::error_code error;
    for (int attempt = 0; attempt < 1000 && std::filesystem::exists(std::filesystem::symlink_status(temporary.path, error));
         ++attempt)
      std::filesystem::remove_all(temporary.path, error);
  }
  remembered().clear();
}

void forget_every_temporary() {
  std::lock_guard<std::mutex> hold(registry_lock());
  for (const Temporary& temporary : remembered())
    if (temporary.folder >= 0) ::close(temporary.folder);
  remembered().clear();
}

}  // namespace frontend
