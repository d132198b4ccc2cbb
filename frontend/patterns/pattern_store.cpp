#include "patterns/pattern_store.hpp"

#include <filesystem>
#include <fstream>

#include "files/failure.hpp"

namespace frontend {

std::string pattern_path(const std::string& name) {
  char buffer[NAME_BUFFER_SIZE];
  copy_pattern_name(buffer, name.c_str());
  pattern_file_name(buffer);
  return buffer;
}

ErasePattern load_whole_pattern(const std::string& name) {
  const std::string path = pattern_path(name);
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) throw Failure(FailureKind::bad_input, path + ": no such pattern file");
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
