#include "patterns/pattern_list.hpp"

#include <algorithm>
#include <system_error>
#include <vector>

#include "files/display_name.hpp"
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
  std::string name = escaped_name(file.stem().string());
  if (name.size() < 10) name.resize(10, ' ');
  std::string line = "  " + name + " " + escaped_name(shown_as);
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) line += "  (not a readable file)";
  else if (size != PATTERN_CELLS) line += "  (" + std::to_string(size) + " bytes, not a whole pattern)";
  return line + "\n";
}

}  // namespace

std::string pattern_listing(const std::filesystem::path& bundled, const std::filesystem::path& folder) {
  std::string out = "Bundled (" + escaped_name(bundled.native()) + "), by kind:\n";
  for (const std::filesystem::path& file : readable_pattern_files(bundled)) out += entry(file, file.string());
  const std::vector<std::filesystem::path> here = readable_pattern_files(folder);
  out += "In " + (folder == "." ? std::string("this folder") : escaped_name(folder.native())) + ":" + (here.empty() ? " none\n" : "\n");
  for (const std::filesystem::path& file : here) out += entry(file, file.filename().string());
  return out;
}

}  // namespace frontend
