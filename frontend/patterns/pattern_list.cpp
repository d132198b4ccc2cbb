#include "patterns/pattern_list.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "pattern/pattern.hpp"

namespace frontend {

std::vector<std::filesystem::path> pattern_files(const std::filesystem::path& folder, std::error_code& error) {
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->path().extension() == ".wpt") files.push_back(it->path());
  if (error) files.clear();
  std::sort(files.begin(), files.end());
  return files;
}

namespace {

// A folder that cannot be read lists no files.
std::vector<std::filesystem::path> readable_pattern_files(const std::filesystem::path& folder) {
  std::error_code ignored;
  return pattern_files(folder, ignored);
}

// "  spiral      /usr/share/velca/patterns/spiral.wpt", with a note for a file that is not whole.
std::string entry(const std::filesystem::path& file, const std::string& shown_as) {
  char name[64];
  std::snprintf(name, sizeof name, "  %-10s ", file.stem().string().c_str());
  std::string line = name + shown_as;
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) line += "  (not a readable file)";
  else if (size != PATTERN_CELLS) line += "  (" + std::to_string(size) + " bytes, not a whole pattern)";
  return line + "\n";
}

}  // namespace

std::string pattern_listing(const std::filesystem::path& bundled, const std::filesystem::path& folder) {
  std::string out = "Bundled (" + bundled.string() + "), by kind:\n";
  for (const std::filesystem::path& file : readable_pattern_files(bundled)) out += entry(file, file.string());
  const std::vector<std::filesystem::path> here = readable_pattern_files(folder);
  out += "In " + (folder == "." ? std::string("this folder") : folder.string()) + ":" + (here.empty() ? " none\n" : "\n");
  for (const std::filesystem::path& file : here) out += entry(file, file.filename().string());
  return out;
}

}  // namespace frontend
