// What `velca pattern list` shows: the bundled patterns with where they are,
// and the pattern files of a folder (by default the current one).
#pragma once
#include <filesystem>
#include <string>

namespace frontend {

std::string pattern_listing(const std::filesystem::path& bundled, const std::filesystem::path& folder);

}  // namespace frontend
