// The expected outputs of the golden cases (tests/golden/<case>/expected/),
// for tests that run a variant the data cannot set up (a full disk, a
// read-only directory, the program called in-process) and must see the same
// bytes: each text of the programs is written down once, there.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

#include "kit/files.hpp"

namespace testing_support {

inline std::string golden_expected(const std::string& golden_case, const std::string& file) {
  const std::filesystem::path path = std::filesystem::path(VELCA_SOURCE_DIR) / "tests/golden" / golden_case / "expected" / file;
  if (!std::filesystem::is_regular_file(path)) throw std::runtime_error(path.string() + ": no such golden file");
  return read_file(path);
}

}  // namespace testing_support
