// A folder of its own for a run on a temporary machine.
#pragma once
#include <filesystem>
#include <string>

namespace frontend {

// A fresh folder under the system's temporary directory, removed with
// everything in it at the end (or when the run is interrupted). Throws
// Failure (machine) when it cannot be made.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& tag);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace frontend
