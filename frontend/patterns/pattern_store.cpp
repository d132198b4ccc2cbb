#include "patterns/pattern_store.hpp"

#include <cstring>
#include <span>

#include "files/data_directory.hpp"
#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "files/whole_file.hpp"
#include "text/host_text.hpp"

namespace frontend {

namespace {

struct SplitName {
  std::string folders;  // the host's, up to and with the last "/"
  ShiftJisText dos_name;
};

SplitName split_name(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t folders = slash == std::string::npos ? 0 : slash + 1;
  return {name.substr(0, folders), host_text_to_shift_jis(std::string_view(name).substr(folders))};
}

std::string file_path(const SplitName& split) {
  char buffer[NAME_BUFFER_SIZE];
  copy_pattern_name(buffer, split.dos_name.bytes.c_str());
  pattern_file_name(buffer);
  return split.folders + host_file_name(buffer);
}

[[noreturn]] void refuse_unreachable(const std::string& name, const std::string& problem) {
  throw Failure(FailureKind::bad_input, display_name(name) + ": not a pattern name the programs can reach: " + problem);
}

}  // namespace

std::string pattern_path(const std::string& name) { return file_path(split_name(name)); }

std::string reachable_pattern_path(const std::string& name) {
  const SplitName split = split_name(name);
  const PatternNameCheck check = check_pattern_name(split.dos_name.bytes.c_str());
  if (check == PATTERN_NAME_REACHABLE) return file_path(split);
  // A character without a Shift JIS form reaches the programs as a byte
  // that DOS takes in no name: say which character it was.
  const std::string problem = check == PATTERN_NAME_WILDCARD && split.dos_name.stand_ins
                                  ? split.dos_name.first_problem
                                  : pattern_name_problem(check);
  refuse_unreachable(name, problem);
}

std::filesystem::path find_pattern_file(const std::string& name) {
  const SplitName split = split_name(name);
  // A stand-in makes a name that no program opens ("?" is in no DOS name),
  // whatever file of the host's own name exists: say which character it was.
  if (split.dos_name.stand_ins) refuse_unreachable(name, split.dos_name.first_problem);
  const std::filesystem::path here = file_path(split);
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(here, error))) return here;
  if (name.empty() || name.find_first_of("./") != std::string::npos) return here;
  const std::filesystem::path bundled = bundled_patterns() / (name + ".wpt");
  return std::filesystem::is_regular_file(bundled, error) ? bundled : here;
}

ErasePattern load_whole_pattern(const std::string& name) {
  const std::string path = find_pattern_file(name).string();
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
    throw Failure(FailureKind::bad_input, path + ": no such pattern file, nor a bundled pattern of that name "
                                                 "(velca pattern list shows them)");
  return load_pattern_file(path);
}

ErasePattern load_pattern_file(const std::filesystem::path& file) {
  const std::string path = file.string();
  const std::string bytes =
      read_whole_file(path, {.max_bytes = PATTERN_CELLS, .kind = FailureKind::bad_input, .what = "the pattern file"});
  if (bytes.size() != PATTERN_CELLS)
    throw Failure(FailureKind::bad_input,
                  path + ": " + std::to_string(bytes.size()) + " bytes, but a pattern file holds exactly 256");
  ErasePattern pattern{};
  std::memcpy(pattern.cell, bytes.data(), PATTERN_CELLS);
  return pattern;
}

std::string save_pattern(const std::string& name, const ErasePattern& pattern) {
  const std::string path = reachable_pattern_path(name);
  write_whole_file(path, std::span<const uint8_t>(pattern.cell, PATTERN_CELLS));
  return path;
}

}  // namespace frontend
