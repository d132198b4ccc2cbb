/*
 * Makes a uniquely named folder in the system's temporary directory and deletes it with its
 * contents on destruction.
 */
#include "temporary_folder.hpp"

#include <stdlib.h>

#include "state_codec.hpp"

namespace host {

TemporaryFolder::TemporaryFolder(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("velca-" + tag + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's in place, so pattern is the real path only after
  // this call.
  if (!mkdtemp(pattern.data())) throw StateError("cannot make a temporary folder for the " + tag);
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code, a failed removal does not throw filesystem_error out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace host
