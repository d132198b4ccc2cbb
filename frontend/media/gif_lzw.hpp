// GIF's LZW compression of a frame's indices, written here rather than left
// to giflib: compressing is most of what a recording costs (over half of a
// preview's time went to giflib's hashed LZW), and neither giflib nor
// Debian's libcgif comes within 1.3x of a plain LZW on the same frames
// (make bench measures all three). This one finds each string's extension
// in a direct table, and crosses a run of one index (most of a dissolve's
// frame is the transparent index) a whole known run string at a time, so
// that a long run costs a few steps instead of one a pixel. It makes the
// same codes as giflib's greedy encoder, bit for bit: the same clear when
// the table is full, the same code widths, the same sub-blocks; giflib
// still writes everything around them.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace frontend {

class GifLzw {
 public:
  GifLzw();

  // The image data of a frame whose indices are each below 1 << code_size
  // (code_size 2 to 8, the value of the byte that precedes the data): its
  // sub-blocks, each its length (1 to 255) and then its bytes, appended to
  // `out`, without the empty block that ends them.
  void compress(std::span<const uint8_t> indices, int code_size, std::vector<uint8_t>& out);

 private:
  static constexpr int kCodes = 4096;  // 12 bits

  std::vector<uint16_t> extension_;      // (code << code_size | index): the code of that string, if still valid
  std::array<uint16_t, kCodes> prefix_;  // each code's string but its last index
  std::array<uint8_t, kCodes> last_;     // and that index
  std::vector<uint8_t> bytes_;           // the codes packed, before they are cut into sub-blocks
};

}  // namespace frontend
