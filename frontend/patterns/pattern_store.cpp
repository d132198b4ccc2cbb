#include "patterns/pattern_store.hpp"

#include <filesystem>
#include <fstream>

#include "files/data_directory.hpp"
#include "files/failure.hpp"

namespace frontend {

std::string pattern_path(const std::string& name) {
  char buffer[NAME_BUFFER_SIZE];
  copy_pattern_name(buffer, name.c_str());
  pattern_file_name(buffer);
  return buffer;
}

std::filesystem::path bundled_patterns() { return data_directory() / "patterns"; }

std::filesystem::path find_pattern_file(const std::string& name) {
  const std::filesystem::path here = pattern_path(name);
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(here, error))) return here;
  if (name.empty() || name.find_first_of("./") != std::string::npos) return here;
  const std::filesystem::path bundled = bundled_patterns() / (name + ".wpt");
  return std::filesystem::is_regular_file(bundled, error) ? bundled : here;
}

ErasePattern load_whole_pattern(const std::string& name) {
  const std::string path = find_pattern_file(name).string();
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status))
    throw Failure(FailureKind::bad_input, path + ": no such pattern file, nor a bundled pattern of that name "
                                                 "(velca pattern list shows them)");
  if (!std::filesystem::is_regular_file(status)) throw Failure(FailureKind::bad_input, path + ": not a regular file");
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw Failure(FailureKind::bad_input, path + ": " + error.message());
  if (size != PATTERN_CELLS)
    throw Failure(FailureKind::bad_input,
                  path + ": " + std::to_string(size) + " bytes, but a pattern file holds exactly 256");
  ErasePattern pattern{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(pattern.cell), PATTERN_CELLS);
  if (in.gcount() != PATTERN_CELLS) throw Failure(FailureKind::bad_input, path + ": cannot be read");
  return pattern;
}

void save_pattern(const std::string& name, const ErasePattern& pattern) {
  // The file holds each grid cell minus 1, so the grid holds each step plus 1.
  OrderGrid grid{};
  for (int i = 0; i < PATTERN_CELLS; ++i) grid.cell[i] = static_cast<unsigned char>(pattern.cell[i] + 1);
  const std::string path = pattern_path(name);
  if (write_pattern_file(path.c_str(), &grid) != PATTERN_WRITTEN)
    throw Failure(FailureKind::bad_input, path + ": cannot be written");
}

}  // namespace frontend
