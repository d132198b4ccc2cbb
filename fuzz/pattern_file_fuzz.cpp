// Any bytes, any length, as a pattern file: the byte at offset i is step i for
// the first 256 bytes, and every cell past the end of the file reads as 255.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.hpp"
#include "pattern/pattern.hpp"

namespace {

const std::string& scratch_file() {
  static const std::string path = [] {
    char name[] = "/tmp/velca-fuzz-pattern-XXXXXX";
    const int descriptor = ::mkstemp(name);
    FUZZ_CHECK(descriptor >= 0);
    ::close(descriptor);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = scratch_file();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);

  ErasePattern pattern;
  for (unsigned char& cell : pattern.cell) cell = 0x5A;
  FUZZ_CHECK(read_pattern_file(path.c_str(), &pattern) == PATTERN_FOUND);
  for (size_t i = 0; i < PATTERN_CELLS; ++i) FUZZ_CHECK(pattern.cell[i] == (i < size ? data[i] : 0xFF));
  return 0;
}
