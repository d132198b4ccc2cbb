#include "files/temporary_folder.hpp"

#include <cerrno>
#include <cstring>

#include "files/failure.hpp"
#include "files/temporaries.hpp"

namespace frontend {

TemporaryFolder::TemporaryFolder(const std::string& tag) {
  // Absolute, so that it is still found once the run has entered it.
  std::string pattern =
      (std::filesystem::absolute(std::filesystem::temp_directory_path()) / ("velca-" + tag + "-XXXXXX")).string();
  if (!create_temporary_folder(pattern))
    throw Failure(FailureKind::machine, "cannot make a temporary folder for the " + tag + ": " + std::strerror(errno));
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() { remove_temporary_folder(path_); }

}  // namespace frontend
