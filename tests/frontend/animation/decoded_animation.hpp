// Animated recordings read back whole, the pictures a dissolve must show at
// each of its steps, and a screen picture to dissolve, for the animation tests.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "media/picture_gate.hpp"
#include "media/png_file.hpp"
#include "pattern/pattern.hpp"
#include "pc98/machine_state.hpp"

using Picture = std::vector<pc98::Rgb>;

struct DecodedFrame {
  Picture picture;  // the whole picture shown
  double start_ms, duration_ms;
};

struct DecodedAnimation {
  int width = 0, height = 0;
  int plays = -1;  // as the file counts them; 0: for ever; -1: the format does not say
  std::vector<DecodedFrame> frames;
};

// The pictures of a dissolve over `first`, the picture before it: step s
// blacks out the pixels whose tile cell holds a step up to s. Steps that
// erase nothing give no picture of their own.
inline std::vector<Picture> dissolve_steps(const Picture& first, const ErasePattern& pattern, int width) {
  std::vector<Picture> steps{first};
  for (int step = 0; step < 256; ++step) {
    Picture next = steps.back();
    bool changed = false;
    for (size_t i = 0; i < next.size(); ++i) {
      const int x = int(i % width), y = int(i / width);
      if (pattern.cell[y % 16 * 16 + x % 16] == step && !(next[i] == pc98::Rgb{})) next[i] = {}, changed = true;
    }
    if (changed) steps.push_back(std::move(next));
  }
  return steps;
}

// Consecutive frames that show the same picture, as one.
inline std::vector<DecodedFrame> merged(const std::vector<DecodedFrame>& frames) {
  std::vector<DecodedFrame> out;
  for (const DecodedFrame& frame : frames)
    if (!out.empty() && out.back().picture == frame.picture) out.back().duration_ms += frame.duration_ms;
    else out.push_back(frame);
  return out;
}

// A 640 x 400 picture of 15 colours and black on the palette's 4-bit levels,
// which the screen takes exactly.
inline void write_bars(const char* path) {
  std::vector<uint8_t> rgb(640 * 400 * 3);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 640; ++x) {
      const int colour = (x / 40 + y / 25) % 16;
      uint8_t* p = &rgb[(size_t(y) * 640 + x) * 3];
      p[0] = uint8_t(17 * (colour & 8 ? 15 : colour)), p[1] = uint8_t(17 * (colour * 7 % 16)), p[2] = uint8_t(17 * (colour * 5 % 16));
      if (colour == 0) p[0] = p[1] = p[2] = 0;
    }
  frontend::write_png(path, rgb.data(), 640, 400);
}

// A screenshot's pixels.
inline Picture screen_of(const std::filesystem::path& png) {
  const frontend::RgbImage image = frontend::decode_picture(png);
  Picture pixels(size_t(image.width) * image.height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2]};
  return pixels;
}
