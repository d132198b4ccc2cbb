// The recorder's LZW against giflib's: the same image data, bit for bit, and
// giflib's decoder reads the indices back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/giflib_frames.hpp"
#include "media/gif_lzw.hpp"

namespace {

struct Frame {
  std::string what;
  int width, bits;
  std::vector<uint8_t> indices;
};

std::vector<Frame> frames() {
  std::vector<Frame> frames;
  uint32_t noise = 7;
  const auto random = [&noise] { return noise = noise * 1103515245 + 12345, noise >> 16; };
  frames.push_back({"one pixel", 1, 2, {3}});
  frames.push_back({"two colours", 7, 1, {0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1}});
  Frame noisy{"every index at random, the table filled again and again", 640, 8, {}};
  for (int i = 0; i < 640 * 100; ++i) noisy.indices.push_back(uint8_t(random()));
  frames.push_back(noisy);
  Frame transparent{"transparent but for scattered changes", 640, 4, std::vector<uint8_t>(640 * 400)};
  for (int i = 0; i < 3000; ++i) transparent.indices[random() * 4 % transparent.indices.size()] = uint8_t(1 + random() % 15);
  frames.push_back(transparent);
  frames.push_back({"one index throughout, its runs longer than the table", 640, 2, std::vector<uint8_t>(640 * 400, 2)});
  Frame growing{"runs of each index, longer and longer", 320, 3, {}};
  for (int length = 1; growing.indices.size() < 320 * 300; ++length)
    growing.indices.insert(growing.indices.end(), size_t(length), uint8_t(length % 8));
  growing.indices.resize(320 * 300);
  frames.push_back(growing);
  Frame tiles{"a repeated tile under runs, as a dissolve's frame", 640, 5, {}};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 640; ++x) tiles.indices.push_back(uint8_t((x / 16 + y / 16) % 2 ? (x * 7 + y * 3) % 32 : 0));
  frames.push_back(tiles);
  return frames;
}

TEST(GifLzw, MakesGiflibsImageDataAndGiflibReadsTheIndicesBack) {
  frontend::GifLzw lzw;  // one for all frames, as a recording's: what one frame leaves must not reach the next
  for (const Frame& frame : frames()) {
    std::vector<uint8_t> blocks;
    lzw.compress(frame.indices, std::max(2, frame.bits), blocks);
    EXPECT_TRUE(blocks == testing_support::giflib_image_data(frame.indices, frame.width, frame.bits)) << frame.what;
    const int height = int(frame.indices.size()) / frame.width;
    EXPECT_TRUE(testing_support::giflib_decoded(blocks, frame.width, height, frame.bits) == frame.indices)
        << frame.what;
  }
}

}  // namespace
