#include "patterns/pattern_store.hpp"

#include <cstring>

#include "files/failure.hpp"
#include "files/whole_file.hpp"

namespace frontend {

std::string pattern_path(const std::string& name) {
  char buffer[NAME_BUFFER_SIZE];
  copy_pattern_name(buffer, name.c_str());
  pattern_file_name(buffer);
  return buffer;
}

ErasePattern load_whole_pattern(const std::string& name) {
  const std::string path = pattern_path(name);
  const std::string bytes =
      read_whole_file(path, {.max_bytes = PATTERN_CELLS, .kind = FailureKind::bad_input, .what = "the pattern file"});
  if (bytes.size() != PATTERN_CELLS)
    throw Failure(FailureKind::bad_input,
                  path + ": " + std::to_string(bytes.size()) + " bytes, but a pattern file holds exactly 256");
  ErasePattern pattern{};
  std::memcpy(pattern.cell, bytes.data(), PATTERN_CELLS);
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
