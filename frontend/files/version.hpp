// The release this build is, as `--version` reports it: the project's
// version in the build description, the one place it is written.
#pragma once

namespace frontend {

const char* velca_version();

}  // namespace frontend
