// What `velca pattern list` shows: the bundled patterns with where they are,
// and the pattern files of a folder (by default the current one).
#pragma once
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace frontend {

// The .wpt files of a folder, by name; `error` says why a folder could not be read (it then has none).
std::vector<std::filesystem::path> pattern_files(const std::filesystem::path& folder, std::error_code& error);

std::string pattern_listing(const std::filesystem::path& bundled, const std::filesystem::path& folder);

}  // namespace frontend
