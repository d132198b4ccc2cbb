// Any bytes as a machine state: refused with a machine Failure, or loaded; and a
// state that loads is written back byte for byte as it was read. Read piece by
// piece, as a state file is, the bytes give the same state or the same refusal. The first
// byte chooses how the rest is used: as the whole file, or as the end of the
// contents of a booted machine, framed with a correct header and checksum so
// that the fields behind the video memory are reached.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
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

// The file's outcome: the state, or nothing and the refusal's message.
std::unique_ptr<pc98::MachineState> load(const std::vector<uint8_t>& file, bool piecewise, std::string& refusal) {
  size_t position = 0;
  const auto read = [&](std::span<uint8_t> into) {
    const size_t count = std::min(into.size(), file.size() - position);
    std::copy_n(file.begin() + static_cast<long>(position), count, into.begin());
    position += count;
    return count;
  };
  try {
    return piecewise ? frontend::read_state(file.size(), read) : frontend::decode_state(file);
  } catch (const frontend::Failure& error) {
    FUZZ_CHECK(error.kind() == frontend::FailureKind::machine);
    refusal = error.what();
    return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::vector<uint8_t> file =
      data[0] & 1 ? framed(data + 1, size - 1) : std::vector<uint8_t>(data + 1, data + size);
  std::string refusal;
  std::string piecewise_refusal;
  const std::unique_ptr<pc98::MachineState> state = load(file, false, refusal);
  const std::unique_ptr<pc98::MachineState> read = load(file, true, piecewise_refusal);
  FUZZ_CHECK(piecewise_refusal == refusal);
  if (!state) return 0;
  FUZZ_CHECK(read != nullptr && *read == *state);
  FUZZ_CHECK(frontend::encode_state(*state) == file);
  return 0;
}
