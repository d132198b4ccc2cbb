#include "files/temporary_folder.hpp"

#include <stdlib.h>

#include "files/failure.hpp"

namespace frontend {

TemporaryFolder::TemporaryFolder(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("velca-" + tag + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw Failure(FailureKind::machine, "cannot make a temporary folder for the " + tag);
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace frontend
