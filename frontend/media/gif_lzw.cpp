#include "media/gif_lzw.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace frontend {
namespace {

// How many of the `limit` indices from `from` equal `index`: 32 at a time
// while they all do, then eight at a time to the first that does not.
size_t run_length(const uint8_t* from, size_t limit, uint8_t index) {
  const uint64_t repeated = 0x0101010101010101u * index;
  size_t count = 0;
  for (; count + 32 <= limit; count += 32) {
    uint64_t words[4];
    std::memcpy(words, from + count, 32);
    if ((words[0] ^ repeated) | (words[1] ^ repeated) | (words[2] ^ repeated) | (words[3] ^ repeated)) break;
  }
  for (; count + 8 <= limit; count += 8) {
    uint64_t word;
    std::memcpy(&word, from + count, 8);
    if (const uint64_t differ = word ^ repeated) {
      if constexpr (std::endian::native == std::endian::little) return count + std::countr_zero(differ) / 8;
      else return count + std::countl_zero(differ) / 8;
    }
  }
  while (count < limit && from[count] == index) ++count;
  return count;
}

}  // namespace

GifLzw::GifLzw() : extension_(size_t(kCodes) << 8) { filled_.reserve(kCodes); }

// Only the entries set are cleared, a few thousand at most, not the table.
void GifLzw::forget_strings() {
  for (const uint32_t entry : filled_) extension_[entry] = 0;
  filled_.clear();
}

void GifLzw::compress(std::span<const uint8_t> indices, int code_size, std::vector<uint8_t>& out) {
  const int clear = 1 << code_size, end_code = clear + 1;
  int next = end_code + 1;      // the code the next new string takes
  int width = code_size + 1;    // of each code written
  int widen_at = 1 << width;    // `next` at which the codes grow a bit wider
  // Of each index, the longest run of it that has a code, and that code:
  // every shorter run has one too, so a run that reaches past it is
  // crossed in one step.
  std::array<uint16_t, 256> run_code, run_codes;
  const auto start_again = [&] {
    forget_strings();
    for (int index = 0; index < clear; ++index) run_code[index] = uint16_t(index), run_codes[index] = 1;
  };
  start_again();

  bytes_.clear();
  uint64_t pending = 0;  // bits not yet in bytes_, lowest first
  int pending_bits = 0;
  const auto put = [&](int code) {
    pending |= uint64_t(code) << pending_bits;
    pending_bits += width;
    for (; pending_bits >= 8; pending_bits -= 8, pending >>= 8) bytes_.push_back(uint8_t(pending));
    if (next >= widen_at && code < kCodes) widen_at = 1 << ++width;
  };
  // `string` was the longest known match, and `index` follows it: the string
  // is written, and the two together become a string of its own, unless the
  // table is full, when it starts again.
  const auto add = [&](int string, uint8_t index) {
    put(string);
    if (next >= kCodes - 1) {
      put(clear);
      next = end_code + 1;
      width = code_size + 1;
      widen_at = 1 << width;
      start_again();
      return;
    }
    const uint32_t entry = uint32_t(string) << code_size | index;
    extension_[entry] = uint16_t(next);
    filled_.push_back(entry);
    if (run_code[index] == string) run_code[index] = uint16_t(next), ++run_codes[index];
    ++next;
  };

  put(clear);
  const uint8_t* pixels = indices.data();
  const size_t count = indices.size();
  int string = pixels[0];
  bool one_index = true;  // `string` is the single index before `at`
  for (size_t at = 1; at < count;) {
    if (one_index) {
      const uint8_t index = pixels[at - 1];
      const size_t known = run_codes[index];
      if (count - at >= known && run_length(pixels + at, known, index) == known) {
        // The longest known run of the index, then one more of it.
        add(run_code[index], index);
        string = index;
        at += known;
        continue;
      }
    }
    const uint8_t index = pixels[at++];
    if (const int longer = extension_[size_t(string) << code_size | index]) {
      string = longer;
      one_index = false;
    } else {
      add(string, index);
      string = index;
      one_index = true;
    }
  }
  put(string);
  put(end_code);
  if (pending_bits > 0) bytes_.push_back(uint8_t(pending));

  for (size_t at = 0; at < bytes_.size(); at += 255) {
    const size_t block = std::min<size_t>(255, bytes_.size() - at);
    out.push_back(uint8_t(block));
    out.insert(out.end(), bytes_.begin() + long(at), bytes_.begin() + long(at + block));
  }
}

}  // namespace frontend
