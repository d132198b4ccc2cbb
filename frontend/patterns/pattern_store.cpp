#include "patterns/pattern_store.hpp"

#include <filesystem>
#include <fstream>
#include <span>

#include "files/failure.hpp"
#include "files/replace_file.hpp"
#include "text/host_text.hpp"

namespace frontend {

std::string pattern_path(const std::string& name) {
  const size_t slash = name.rfind('/');
  const std::string folders = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  std::string dos_name;
  try {
    dos_name = host_text_to_shift_jis(name.substr(folders.size()));
  } catch (const Failure& failure) {
    throw Failure(failure.kind(), name + ": not a pattern name: " + failure.what());
  }
  char buffer[NAME_BUFFER_SIZE];
  copy_pattern_name(buffer, dos_name.c_str());
  pattern_file_name(buffer);
  return folders + host_file_name(buffer);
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

std::string save_pattern(const std::string& name, const ErasePattern& pattern) {
  const std::string path = pattern_path(name);
  replace_file_with_bytes(path, std::span<const uint8_t>(pattern.cell, PATTERN_CELLS));
  return path;
}

}  // namespace frontend
