#include "files/version.hpp"

namespace frontend {

const char* velca_version() { return VELCA_VERSION; }

}  // namespace frontend
