#include "window/capture_file.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace frontend {

std::filesystem::path next_numbered_file(const std::filesystem::path& folder, const std::string& stem,
                                         const std::string& extension) {
  for (int number = 1;; ++number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "-%03d", number);
    std::filesystem::path candidate = folder / (stem + digits + extension);
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) return candidate;
  }
}

std::filesystem::path capture_folder() {
  if (::access(".", W_OK) == 0) return ".";
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) return pictures;
  const char* home = std::getenv("HOME");
  return home && *home ? std::filesystem::path(home) / "Pictures" : std::filesystem::path(".");
}

}  // namespace frontend
