// Animated WebP read back through libwebp's own animation decoder.
#pragma once
#include <webp/demux.h>

#include <stdexcept>

#include "decoded_animation.hpp"
#include "kit/files.hpp"

inline DecodedAnimation read_webp(const std::filesystem::path& path) {
  const std::string bytes = testing_support::read_file(path);
  const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) throw std::runtime_error(path.string() + " is no animated WebP");
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  DecodedAnimation animation{int(info.canvas_width), int(info.canvas_height), int(info.loop_count), {}};
  int previous_ms = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* rgba = nullptr;
    int end_ms = 0;
    if (!WebPAnimDecoderGetNext(decoder, &rgba, &end_ms)) break;
    Picture picture(size_t(animation.width) * animation.height);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]};
    animation.frames.push_back({std::move(picture), double(previous_ms), double(end_ms - previous_ms)});
    previous_ms = end_ms;
  }
  WebPAnimDecoderDelete(decoder);
  return animation;
}
