// Where the bundled data (patterns/) is found at run time: <prefix>/share/velca
// beside an installed executable, the source tree for one run from the build.
#pragma once
#include <filesystem>

namespace frontend {

std::filesystem::path data_directory();

// The bundled patterns' folder in it.
std::filesystem::path bundled_patterns();

}  // namespace frontend
