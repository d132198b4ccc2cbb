// Any lines typed at the keyboard, handed over in parts of any size, through
// the editor's word reader, with any buffer size: the word is the next run of bytes between blanks, tabs and
// line ends, the end-of-input byte 1Ah ends everything, no more than the
// buffer holds is stored, and the typed echo touches nothing but the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "editor/save_prompt.hpp"
#include "fuzz_check.hpp"
#include "fuzz_machine.hpp"
#include "kit/bound_machine.hpp"
#include "pc98/host.hpp"

namespace {

bool is_separator(char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

// The bytes standard input hands over: the lines one after the other, each
// with its line end after its last part, cut at the first 1Ah, after which
// the input has ended.
std::string input_stream(const std::deque<pc98::ConsoleLine>& parts) {
  std::string stream;
  for (const pc98::ConsoleLine& part : parts) {
    const size_t end = part.bytes.find('\x1A');
    stream += part.bytes.substr(0, end);
    if (end != std::string::npos) break;
    if (!part.goes_on) stream += '\n';
  }
  return stream;
}

// The next word from at, as read_word takes it: the byte that ends it is
// read as well.
std::string next_word(const std::string& stream, size_t& at) {
  while (at < stream.size() && is_separator(stream[at])) ++at;
  const size_t start = at;
  while (at < stream.size() && !is_separator(stream[at])) ++at;
  const std::string word = stream.substr(start, at - start);
  if (at < stream.size()) ++at;
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two buffer sizes, 1-80 bytes, for two words in a row, and the size of
  // the parts a host hands a line over in (1-300 bytes: more and fewer than
  // DOS's buffer takes at once); the rest is typed, one line per "\n".
  if (size < 3) return 0;
  const int sizes[2] = {1 + data[0] % 80, 1 + data[1] % 80};
  const size_t part_bytes = 1 + data[2] * 300 / 256;
  std::deque<pc98::ConsoleLine> parts;
  const std::string typed(reinterpret_cast<const char*>(data + 3), size - 3);
  for (size_t at = 0; at < typed.size();) {
    const size_t end = std::min(typed.find('\n', at), typed.size());
    for (size_t part = at; part == at || part < end; part += part_bytes)
      parts.push_back({typed.substr(part, std::min(end - part, part_bytes)), part + part_bytes < end});
    at = end + 1;
  }
  const std::string stream = input_stream(parts);

  const pc98::MachineState& before = fuzz_machine::booted();
  testing_support::BoundMachine<> machine(before);
  machine.host.typed = std::move(parts);
  size_t at = 0;
  for (const int buffer_size : sizes) {
    auto buffer = std::make_unique<char[]>(buffer_size);  // exactly its size: a store past it is caught
    read_word(buffer.get(), buffer_size);
    const std::string expected = next_word(stream, at).substr(0, buffer_size - 1);
    FUZZ_CHECK(std::memcmp(buffer.get(), expected.data(), expected.size()) == 0);
    FUZZ_CHECK(buffer[expected.size()] == '\0');
  }
  FUZZ_CHECK(fuzz_machine::same_graphics_and_mouse(before, machine.state()));
  FUZZ_CHECK(fuzz_machine::console_in_bounds(machine.state().console));
  return 0;
}
