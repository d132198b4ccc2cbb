#include "media/demo_picture.hpp"

#include <cmath>
#include <vector>

namespace frontend {
namespace {

constexpr double kCentreX = -0.74364, kCentreY = 0.13183, kSpanX = 0.0125;
constexpr int kIterations = 600;
constexpr int kSamples = 2;  // per side: 2 x 2 samples a pixel

// Smooth escape count at c, or a negative value inside the set.
double escape(double cx, double cy) {
  double x = 0, y = 0;
  for (int i = 0; i < kIterations; ++i) {
    const double xx = x * x, yy = y * y;
    if (xx + yy > 256.0) return i + 1 - std::log2(std::log2(xx + yy) / 2);
    y = 2 * x * y + cy;
    x = xx - yy + cx;
  }
  return -1;
}

void colour_of(double count, double rgb[3]) {
  if (count < 0) {  // inside: a deep blue rather than black, which is the erased colour
    rgb[0] = 10, rgb[1] = 10, rgb[2] = 60;
    return;
  }
  const double t = std::sqrt(count) * 0.9;
  for (int channel = 0; channel < 3; ++channel)
    rgb[channel] = 255 * (0.5 + 0.5 * std::cos(t + channel * 2.1 + 0.6));
}

}  // namespace

RgbImage demo_picture() {
  const int width = 640, height = 400;
  RgbImage picture{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  const double step = kSpanX / (width * kSamples);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double sum[3] = {0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double cx = kCentreX + ((x * kSamples + sx) - width * kSamples / 2.0) * step;
          const double cy = kCentreY + ((y * kSamples + sy) - height * kSamples / 2.0) * step;
          double rgb[3];
          colour_of(escape(cx, cy), rgb);
          for (int channel = 0; channel < 3; ++channel) sum[channel] += rgb[channel];
        }
      for (int channel = 0; channel < 3; ++channel)
        picture.rgb[(size_t(y) * width + x) * 3 + channel] = uint8_t(std::lround(sum[channel] / (kSamples * kSamples)));
    }
  return picture;
}

void draw_demo_caption(pc98::PlanePage& page, const pc98::TextFont& font, uint8_t colour, uint8_t outline) {
  // "Velca" and, below it, "画面消しデモ" (JIS codes), each glyph pixel drawn as a square.
  struct Line {
    std::vector<uint16_t> codes;  // below 100h: single-byte code; else JIS
    int scale, top;
  };
  const std::vector<Line> lines = {
      {{'V', 'e', 'l', 'c', 'a'}, 5, 120},
      {{0x3268, 0x4C4C, 0x3E43, 0x2437, 0x2547, 0x2562}, 3, 220},
  };
  std::vector<uint8_t> mask(pc98::kScreenWidth * pc98::kScreenHeight, 0);
  for (const Line& line : lines) {
    int width = 0;
    for (uint16_t code : line.codes) width += (code < 0x100 ? 8 : 16) * line.scale;
    int left = (pc98::kScreenWidth - width) / 2;
    for (uint16_t code : line.codes) {
      const bool wide = code >= 0x100;
      const int index = wide ? pc98::TextFont::wide_index(code >> 8, code & 0xFF) : -1;
      for (int gy = 0; gy < pc98::kGlyphRows; ++gy)
        for (int gx = 0; gx < (wide ? 16 : 8); ++gx) {
          const bool lit = wide ? font.wide[index][gy] >> (15 - gx) & 1 : font.narrow[code][gy] >> (7 - gx) & 1;
          if (!lit) continue;
          for (int dy = 0; dy < line.scale; ++dy)
            for (int dx = 0; dx < line.scale; ++dx) {
              const int x = left + gx * line.scale + dx, y = line.top + gy * line.scale + dy;
              if (x >= 0 && x < pc98::kScreenWidth && y >= 0 && y < pc98::kScreenHeight)
                mask[y * pc98::kScreenWidth + x] = 1;
            }
        }
      left += (wide ? 16 : 8) * line.scale;
    }
  }
  for (int y = 0; y < pc98::kScreenHeight; ++y)
    for (int x = 0; x < pc98::kScreenWidth; ++x) {
      uint8_t pixel = 0;
      if (mask[y * pc98::kScreenWidth + x]) pixel = colour;
      else
        for (int dy = -2; dy <= 2 && !pixel; ++dy)
          for (int dx = -2; dx <= 2 && !pixel; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && nx < pc98::kScreenWidth && ny >= 0 && ny < pc98::kScreenHeight &&
                mask[ny * pc98::kScreenWidth + nx])
              pixel = outline;
          }
      pc98::set_planar_pixel(page, x, y, pixel);
    }
}

}  // namespace frontend
