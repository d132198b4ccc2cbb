#include "files/temporaries.hpp"

#include <fcntl.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

namespace frontend {
namespace {

// Never destroyed: an interruption may come while the process exits.
std::mutex& registry_lock() {
  static std::mutex* const lock = new std::mutex;
  return *lock;
}

std::vector<std::filesystem::path>& remembered() {
  static std::vector<std::filesystem::path>* const paths = new std::vector<std::filesystem::path>;
  return *paths;
}

void forget(const std::filesystem::path& path) {
  std::vector<std::filesystem::path>& paths = remembered();
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

}  // namespace

int create_temporary_file(std::string& pattern) {
  std::lock_guard<std::mutex> hold(registry_lock());
  const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor >= 0) remembered().emplace_back(pattern);
  return descriptor;
}

bool create_temporary_folder(std::string& pattern) {
  std::lock_guard<std::mutex> hold(registry_lock());
  if (!::mkdtemp(pattern.data())) return false;
  remembered().emplace_back(pattern);
  return true;
}

bool commit_temporary(const std::filesystem::path& temporary, const std::filesystem::path& target) {
  std::lock_guard<std::mutex> hold(registry_lock());
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return false;
  forget(temporary);
  return true;
}

void remove_temporary(const std::filesystem::path& temporary) {
  std::lock_guard<std::mutex> hold(registry_lock());
  std::error_code ignored;
  std::filesystem::remove_all(temporary, ignored);
  forget(temporary);
}

void remove_every_temporary_for_good() {
  registry_lock().lock();  // never unlocked: nothing of this run may start a new file
  // The run may still be making a file inside a temporary folder (a lock, a
  // copy) while the folder is emptied: it is emptied again until it is gone.
  for (const std::filesystem::path& path : remembered()) {
    std::error_code error;
    for (int attempt = 0; attempt < 1000 && std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++attempt)
      std::filesystem::remove_all(path, error);
  }
  remembered().clear();
}

}  // namespace frontend
