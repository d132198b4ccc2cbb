// GIF's LZW compression of a frame's indices, written here rather than left
// to a library: compressing was most of what a recording cost (over half of
// a preview's time went to giflib's hashed LZW). On a dissolve's frames
// (make bench measures each on the recorder's own) giflib takes about 5.6 ns
// a pixel and Debian's libcgif about 4, close to a plain greedy LZW; both
// take every pixel one step at a time, while most of such a frame is one long
// run of the transparent index (and libcgif takes only whole frames, coded
// its own way). This one finds each string's extension in a direct table, and
// crosses a run of one index a whole known run string at a time, so that a
// long run costs a few steps instead of one a pixel: about 0.6 ns a pixel. It
// makes the same codes as giflib's greedy encoder, bit for bit: the same
// clear when the table is full, the same code widths, the same sub-blocks;
// giflib still writes everything around them.
#pragma once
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

  void forget_strings();

  std::vector<uint16_t> extension_;  // (code << code_size | index): the code of that string, 0 for none
  std::vector<uint32_t> filled_;     // the entries of extension_ set since the codes last started again
  std::vector<uint8_t> bytes_;       // the codes packed, before they are cut into sub-blocks
};

}  // namespace frontend
