// Any lines typed at the keyboard through the editor's word reader, with any
// buffer size: the word is the next run of bytes between blanks, tabs and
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

// The bytes standard input hands over: each line (at most the bytes DOS
// keeps of one) with its line end, cut at the first 1Ah, after which the
// input has ended.
std::string input_stream(const std::deque<std::string>& lines) {
  std::string stream;
  for (const std::string& line : lines) {
    const size_t end = line.find('\x1A');
    stream += line.substr(0, std::min(end, pc98::kConsoleLineBytes));
    if (end != std::string::npos) break;
    stream += '\n';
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
  if (size < 2) return 0;
  // Two buffer sizes, 1-80 bytes, for two words in a row; the rest is typed,
  // one line per "\n", handed over as a host hands a line: in parts of at
  // most kConsoleLineBytes bytes.
  const int sizes[2] = {1 + data[0] % 80, 1 + data[1] % 80};
  std::deque<std::string> lines;
  const std::string typed(reinterpret_cast<const char*>(data + 2), size - 2);
  for (size_t at = 0; at < typed.size();) {
    const size_t end = std::min(typed.find('\n', at), typed.size());
    for (size_t part = at; part == at || part < end; part += pc98::kConsoleLineBytes)
      lines.push_back(typed.substr(part, std::min(end - part, pc98::kConsoleLineBytes)));
    at = end + 1;
  }
  const std::string stream = input_stream(lines);

  const pc98::MachineState& before = fuzz_machine::booted();
  testing_support::BoundMachine<> machine(before);
  machine.host.typed = std::move(lines);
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
