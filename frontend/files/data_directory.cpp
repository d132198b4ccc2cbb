#include "files/data_directory.hpp"

#include <system_error>

namespace frontend {

std::filesystem::path data_directory() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "velca";
    if (std::filesystem::is_directory(installed / "patterns", error)) return installed;
  }
  return VELCA_SOURCE_DATA_DIR;
}

std::filesystem::path bundled_patterns() { return data_directory() / "patterns"; }

}  // namespace frontend
