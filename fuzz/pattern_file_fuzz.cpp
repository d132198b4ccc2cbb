// Any bytes, any length, as a pattern file: the byte at offset i is step i for
// the first 256 bytes, and every cell past the end of the file reads as 255.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.hpp"
#include "fuzz_scratch_file.hpp"
#include "kit/disk_host.hpp"
#include "pattern/pattern.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testing_support::DiskMachine machine;  // the programs open files through DOS, on the disk
  const std::string& path = write_scratch_file(data, size);

  ErasePattern pattern;
  for (unsigned char& cell : pattern.cell) cell = 0x5A;
  FUZZ_CHECK(read_pattern_file(path.c_str(), &pattern) == PATTERN_FOUND);
  for (size_t i = 0; i < PATTERN_CELLS; ++i) FUZZ_CHECK(pattern.cell[i] == (i < size ? data[i] : 0xFF));
  return 0;
}
