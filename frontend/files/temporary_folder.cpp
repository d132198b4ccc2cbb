#include "files/temporary_folder.hpp"

#include <cerrno>
#include <cstring>

#include "files/failure.hpp"
#include "files/temporaries.hpp"

namespace frontend {

TemporaryFolder::TemporaryFolder(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("velca-" + tag + "-XXXXXX")).string();
  if (!create_temporary_folder(pattern))
    throw Failure(FailureKind::machine, "cannot make a temporary folder for the " + tag + ": " + std::strerror(errno));
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() { remove_temporary_folder(path_); }

}  // namespace frontend
