// Any name, up to and far past the 80-byte buffer, through the name rule as
// both programs apply it: the file name always fits the buffer, ends in
// ".wpt", keeps the name up to its first "." as far as 75 bytes allow, and
// never ends inside a two-byte character.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_check.hpp"
#include "pattern/pattern.hpp"
#include "pc98/shift_jis_code.hpp"

using pc98::is_shift_jis_lead;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The name as a program gets it: a NUL-terminated string of exactly its length.
  const std::string given(reinterpret_cast<const char*>(data), size);
  const std::string name = given.substr(0, given.find('\0'));
  auto argument = std::make_unique<char[]>(name.size() + 1);
  std::memcpy(argument.get(), name.c_str(), name.size() + 1);

  auto buffer = std::make_unique<char[]>(NAME_BUFFER_SIZE);  // exactly the buffer: a store past it is caught
  copy_pattern_name(buffer.get(), argument.get());
  pattern_file_name(buffer.get());

  const size_t length = strnlen(buffer.get(), NAME_BUFFER_SIZE);
  FUZZ_CHECK(length < NAME_BUFFER_SIZE);
  FUZZ_CHECK(length >= 4 && std::memcmp(buffer.get() + length - 4, ".wpt", 4) == 0);
  const std::string stem(buffer.get(), length - 4);
  const std::string cut = name.substr(0, name.find('.'));
  FUZZ_CHECK(stem.size() <= NAME_MAX_STEM);
  FUZZ_CHECK(cut.compare(0, stem.size(), stem) == 0);
  // Shortened only as far as needed: one byte less than 75 only to keep a
  // two-byte character whole.
  if (cut.size() <= NAME_MAX_STEM) FUZZ_CHECK(stem == cut);
  else FUZZ_CHECK(stem.size() == NAME_MAX_STEM || (stem.size() == NAME_MAX_STEM - 1 && is_shift_jis_lead(cut[stem.size()])));
  // Walking the stem character by character ends exactly at its end, unless
  // its last byte is a lead byte that had nothing after it in the name either.
  size_t at = 0;
  while (at < stem.size()) {
    const bool lead = is_shift_jis_lead(static_cast<unsigned char>(stem[at]));
    if (lead && at + 1 == stem.size()) FUZZ_CHECK(at + 1 == cut.size());
    at += lead && at + 1 < stem.size() ? 2 : 1;
  }
  FUZZ_CHECK(at == stem.size());
  return 0;
}
