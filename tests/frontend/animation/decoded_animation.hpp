// Animated recordings read back whole, and the pictures a dissolve must show
// at each of its steps, for the animation tests.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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
