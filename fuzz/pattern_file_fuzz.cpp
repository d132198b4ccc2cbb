// Any bytes, any length, as a pattern file: the byte at offset i is step i for
// the first 256 bytes, and every cell past the end of the file reads as 255.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_check.hpp"
#include "fuzz_machine.hpp"
#include "fuzz_scratch_file.hpp"
#include "pattern/pattern.hpp"
#include "pc98/machine.hpp"
#include "pc98/platform.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_machine::QuietHost host;  // the programs open files through DOS
  static pc98::Machine machine(host, fuzz_machine::booted());
  static pc98::MachineBinding binding(machine);
  const std::string& path = write_scratch_file(data, size);

  ErasePattern pattern;
  for (unsigned char& cell : pattern.cell) cell = 0x5A;
  FUZZ_CHECK(read_pattern_file(path.c_str(), &pattern) == PATTERN_FOUND);
  for (size_t i = 0; i < PATTERN_CELLS; ++i) FUZZ_CHECK(pattern.cell[i] == (i < size ? data[i] : 0xFF));
  return 0;
}
