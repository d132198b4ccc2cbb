// velca_frame_check PICTURE PATTERN WAIT RECORDING.gif: whether a GIF is the
// dissolve that `wipeplay PATTERN WAIT` plays over PICTURE (640 x 400), as
// make bench asks of every tool it compares: each frame, as a viewer
// composes it, must be the picture with the cells of the first n steps black
// for some n, those n must never go back, the first frame must show the
// whole picture and the last none of it, and each frame must stand when the
// machine shows its step (wipeplay takes a step every WAIT retraces at
// 56.42 Hz), within a tolerance of kToleranceCs. A delay under 2 cs is
// wrong too, as browsers play it as 10 cs. Prints one line, the verdict,
// and exits 0 only for an exact dissolve.
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/files.hpp"
#include "media/picture_gate.hpp"
#include "pc98/raster.hpp"

namespace {

constexpr double kToleranceCs = 2.5;
constexpr int kSteps = 256;
constexpr int kWidth = 640, kHeight = 400;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct ComposedFrame {
  std::vector<Rgb> picture;
  int delay_cs;
};

// The frames as a viewer shows them: each drawn over what the one before
// left, after that one's disposal (background: its rectangle cleared to
// black, the screen's erased colour; previous: the screen restored).
std::vector<ComposedFrame> compose(GifFileType* gif) {
  std::vector<ComposedFrame> frames;
  std::vector<Rgb> canvas(size_t(gif->SWidth) * gif->SHeight, Rgb{0, 0, 0});
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const std::vector<Rgb> before = canvas;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[size_t(y) * d.Width + x];
        const int cx = d.Left + x, cy = d.Top + y;
        if (index == control.TransparentColor || !map || index >= map->ColorCount || cx >= gif->SWidth ||
            cy >= gif->SHeight)
          continue;
        const GifColorType& c = map->Colors[index];
        canvas[size_t(cy) * gif->SWidth + cx] = {c.Red, c.Green, c.Blue};
      }
    frames.push_back({canvas, control.DelayTime});
    if (control.DisposalMode == DISPOSE_BACKGROUND)
      for (int y = d.Top; y < std::min(d.Top + d.Height, gif->SHeight); ++y)
        for (int x = d.Left; x < std::min(d.Left + d.Width, gif->SWidth); ++x)
          canvas[size_t(y) * gif->SWidth + x] = Rgb{0, 0, 0};
    if (control.DisposalMode == DISPOSE_PREVIOUS) canvas = before;
  }
  return frames;
}

// The steps [low, high] that a frame can be: every cell of a step below n
// black, every other one showing the picture. `wrong` counts the pixels
// that are neither.
struct StepRange {
  int low = 0, high = kSteps;
  long wrong = 0;
};

StepRange step_range(const std::vector<Rgb>& frame, const std::vector<Rgb>& picture, const std::string& pattern) {
  StepRange range;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t at = size_t(y) * kWidth + x;
      const int step = uint8_t(pattern[size_t(y % 16 * 16 + x % 16)]);
      const Rgb shown = frame[at], own = picture[at], black{0, 0, 0};
      if (own == black) {
        if (!(shown == black)) ++range.wrong;
      } else if (shown == own) {
        range.high = std::min(range.high, step);
      } else if (shown == black) {
        range.low = std::max(range.low, step + 1);
      } else {
        ++range.wrong;
      }
    }
  return range;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: velca_frame_check PICTURE PATTERN.wpt WAIT RECORDING.gif\n");
    return 2;
  }
  const frontend::RgbImage image = frontend::decode_picture(argv[1]);
  if (image.width != kWidth || image.height != kHeight) {
    std::puts("no verdict: the picture is not 640 x 400");
    return 2;
  }
  std::vector<Rgb> picture(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = {image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2]};
  const std::string pattern = testing_support::read_file(argv[2]);
  const int wait = std::atoi(argv[3]);
  int error = 0;
  GifFileType* gif = DGifOpenFileName(argv[4], &error);
  if (!gif || DGifSlurp(gif) == GIF_ERROR || pattern.size() != 256 || wait < 1) {
    std::puts("wrong: not a GIF that can be read");
    return 1;
  }
  if (gif->SWidth != kWidth || gif->SHeight != kHeight) {
    std::printf("wrong: %d x %d, not 640 x 400\n", gif->SWidth, gif->SHeight);
    return 1;
  }
  const std::vector<ComposedFrame> frames = compose(gif);
  DGifCloseFile(gif, &error);

  // When the machine shows step n: wipeplay erases step n in the frame after
  // the retrace that ends the wait of step n - 1.
  const double retrace_cs = double(pc98::kFrameNs) / 1e7;
  const auto shows_from_cs = [&](int step) { return step * wait * retrace_cs; };
  // Each kind of fault once, with how many frames have it and the first of them.
  struct Fault {
    std::string first;
    int frames = 0;
  };
  std::vector<std::pair<std::string, Fault>> faults;
  const auto fault = [&faults](const std::string& kind, const std::string& text) {
    auto found = std::find_if(faults.begin(), faults.end(), [&](const auto& f) { return f.first == kind; });
    if (found == faults.end()) found = faults.insert(faults.end(), {kind, Fault{text, 0}});
    ++found->second.frames;
  };
  int step = 0, short_delays = 0;
  double start_cs = 0;
  for (size_t k = 0; k < frames.size(); ++k) {
    const StepRange range = step_range(frames[k].picture, picture, pattern);
    const double end_cs = start_cs + frames[k].delay_cs;
    const std::string frame = "frame " + std::to_string(k);
    if (frames[k].delay_cs < 2) ++short_delays;
    if (range.wrong > 0) {
      fault("colours", frame + " has " + std::to_string(range.wrong) + " pixels neither black nor the picture's");
    } else if (range.low > range.high) {
      fault("order", frame + " has cells of later steps erased before earlier ones");
    } else if (range.high < step) {
      fault("back", frame + " goes back to step " + std::to_string(range.high) + " after " + std::to_string(step));
    } else {
      // The step that the frame's time asks for, within what the frame can be.
      int fitted = std::max(step, range.low);
      while (fitted < range.high && shows_from_cs(fitted + 1) <= start_cs + kToleranceCs) ++fitted;
      step = fitted;
      const double shown_until_cs = step == kSteps ? 1e18 : shows_from_cs(step + 1);
      if (start_cs > shown_until_cs + kToleranceCs || end_cs < shows_from_cs(step) - kToleranceCs) {
        char text[160];
        std::snprintf(text, sizeof text, "%s shows step %d at %.0f-%.0f cs, the machine at %.0f-%.0f cs", frame.c_str(),
                      step, start_cs, end_cs, shows_from_cs(step), std::min(shown_until_cs, 1e9));
        fault("time", text);
      }
      if (k == 0 && range.low > 0) fault("start", "the first frame does not show the whole picture");
    }
    start_cs = end_cs;
  }
  if (step != kSteps) fault("end", "it never reaches black (the last frame is step " + std::to_string(step) + ")");
  if (short_delays > 0) fault("delays", std::to_string(short_delays) + " delays under 2 cs (browsers play them as 10 cs)");
  if (faults.empty()) {
    std::printf("exact: %d steps in %zu frames, each on time within %.1f cs\n", kSteps, frames.size(), kToleranceCs);
    return 0;
  }
  std::string verdict = "wrong:";
  for (const auto& [kind, f] : faults)
    verdict += (verdict.back() == ':' ? " " : "; ") + f.first +
               (f.frames > 1 ? " (and " + std::to_string(f.frames - 1) + " frames more)" : "");
  std::puts(verdict.c_str());
  return 1;
}
