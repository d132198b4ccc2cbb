// One scratch file per fuzz target, rewritten with each input, for the code
// under test that reads files by name.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.hpp"

// Writes the input to the target's scratch file and returns its name.
inline const std::string& write_scratch_file(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/velca-fuzz-XXXXXX";
    const int descriptor = ::mkstemp(name);
    FUZZ_CHECK(descriptor >= 0);
    ::close(descriptor);
    return std::string(name);
  }();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);
  return path;
}
