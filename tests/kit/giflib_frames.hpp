// One frame's indices through giflib's own encoder and decoder, for checking
// the recorder's LZW (media/gif_lzw) against them.
#pragma once
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace giflib_frames_detail {

inline int append(GifFileType* gif, const GifByteType* bytes, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + size);
  return size;
}

// A GIF of one width-wide frame with a global table of 1 << bits entries,
// its image data written by `put_data`.
template <typename PutData>
std::vector<uint8_t> one_frame_gif(int width, int height, int bits, PutData&& put_data) {
  std::vector<uint8_t> file;
  int error = 0;
  GifFileType* gif = EGifOpen(&file, append, &error);
  ColorMapObject* map = GifMakeMapObject(1 << bits, nullptr);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
  put_data(gif);
  GifFreeMapObject(map);
  EGifCloseFile(gif, &error);
  return file;
}

}  // namespace giflib_frames_detail

// The image data that giflib makes of the indices: its sub-blocks, without
// the code size before them and the empty block after them. Indices below
// 1 << bits; the code size giflib writes is max(2, bits).
inline std::vector<uint8_t> giflib_image_data(std::span<const uint8_t> indices, int width, int bits) {
  const int height = int(indices.size()) / width;
  const std::vector<uint8_t> file = giflib_frames_detail::one_frame_gif(width, height, bits, [&](GifFileType* gif) {
    EGifPutLine(gif, const_cast<GifPixelType*>(indices.data()), int(indices.size()));
  });
  // Header 6, screen 7, table, image descriptor 10, code size 1; the blocks, an empty block, the trailer.
  const size_t data = 6 + 7 + 3 * (size_t{1} << bits) + 10 + 1;
  return std::vector<uint8_t>(file.begin() + long(data), file.end() - 2);
}

// The indices that giflib's decoder reads from image data (sub-blocks as
// above) under that code size.
inline std::vector<uint8_t> giflib_decoded(const std::vector<uint8_t>& blocks, int width, int height, int bits) {
  std::vector<uint8_t> file = giflib_frames_detail::one_frame_gif(width, height, bits, [&](GifFileType* gif) {
    for (size_t at = 0; at < blocks.size(); at += blocks[at] + 1u) EGifPutCodeNext(gif, &blocks[at]);
    EGifPutCodeNext(gif, nullptr);
  });
  struct Reading {
    const std::vector<uint8_t>& file;
    size_t at = 0;
  } reading{file};
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, [](GifFileType* gif, GifByteType* into, int size) {
    auto* r = static_cast<Reading*>(gif->UserData);
    const int count = int(std::min<size_t>(size_t(size), r->file.size() - r->at));
    std::copy_n(r->file.begin() + long(r->at), count, into);
    r->at += size_t(count);
    return count;
  }, &error);
  if (!gif) throw std::runtime_error("giflib cannot open the frame");
  std::vector<uint8_t> indices;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1)
    indices.assign(gif->SavedImages[0].RasterBits, gif->SavedImages[0].RasterBits + size_t(width) * height);
  DGifCloseFile(gif, &error);
  return indices;
}

}  // namespace testing_support
