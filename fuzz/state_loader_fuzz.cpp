// Any bytes as a machine state: refused with a machine Failure, or loaded; and a
// state that loads is written back byte for byte as it was read. The first
// byte chooses how the rest is used: as the whole file, or as the end of the
// contents of a booted machine, framed with a correct header and checksum so
// that the fields behind the video memory are reached.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/failure.hpp"
#include "fuzz_check.hpp"
#include "fuzz_machine.hpp"
#include "state/state_codec.hpp"

namespace {

constexpr size_t kHeaderBytes = 16;   // magic, version, size
constexpr size_t kKeptTail = 1024;    // of the contents: the palettes, registers, console, mouse, clock

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A booted machine's state file with its contents' last kKeptTail bytes
// replaced by tail, and the header and checksum made to fit.
std::vector<uint8_t> framed(const uint8_t* tail, size_t tail_size) {
  static const std::vector<uint8_t> booted = frontend::encode_state(fuzz_machine::booted());
  const size_t contents = booted.size() - kHeaderBytes - 4;
  std::vector<uint8_t> file(booted.begin(), booted.begin() + static_cast<long>(kHeaderBytes + contents - kKeptTail));
  file.insert(file.end(), tail, tail + tail_size);
  const size_t size = file.size() - kHeaderBytes;
  for (int i = 0; i < 4; ++i) file[8 + i] = static_cast<uint8_t>(size >> (8 * i));
  put_u32(file, static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), file.data() + kHeaderBytes, static_cast<uInt>(size))));
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::vector<uint8_t> file =
      data[0] & 1 ? framed(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  std::unique_ptr<pc98::MachineState> state;
  try {
    state = frontend::decode_state(file);
  } catch (const frontend::Failure& error) {
    FUZZ_CHECK(error.kind() == frontend::FailureKind::machine);
    return 0;
  }
  FUZZ_CHECK(state != nullptr);
  FUZZ_CHECK(frontend::encode_state(*state) == file);
  return 0;
}
