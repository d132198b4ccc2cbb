// Any frame through the recorder's LZW: giflib's decoder reads back exactly
// its indices, and the image data is giflib's own encoder's, bit for bit.
// The first byte picks the bits an index takes (1 to 8) and how the rest is
// read: as the indices themselves, or as pairs of an index and how many times
// it repeats, which reaches the long runs and the full tables of real frames.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.hpp"
#include "kit/giflib_frames.hpp"
#include "media/gif_lzw.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int bits = 1 + data[0] % 8;
  const bool repeated = data[0] & 0x80;
  const int width = 1 + data[1];
  std::vector<uint8_t> indices;
  const uint8_t mask = uint8_t((1 << bits) - 1);
  for (size_t at = 2; at < size; at += repeated ? 2 : 1) {
    const size_t times = repeated && at + 1 < size ? 1 + size_t(data[at + 1]) * 8 : 1;
    indices.insert(indices.end(), times, uint8_t(data[at] & mask));
  }
  // A frame's sides are 16 bits: at most 65,535 lines, and no more pixels than a large screen has.
  const size_t lines = std::min<size_t>(indices.size() / size_t(width), std::min<size_t>(65535, (1u << 20) / size_t(width)));
  indices.resize(lines * size_t(width));
  if (indices.empty()) return 0;

  static frontend::GifLzw lzw;  // one for every input, as a recording keeps one for all its frames
  std::vector<uint8_t> blocks;
  lzw.compress(indices, bits < 2 ? 2 : bits, blocks);
  const int height = int(indices.size() / size_t(width));
  FUZZ_CHECK(testing_support::giflib_decoded(blocks, width, height, bits) == indices);
  FUZZ_CHECK(blocks == testing_support::giflib_image_data(indices, width, bits));
  return 0;
}
