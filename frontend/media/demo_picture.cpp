#include "media/demo_picture.hpp"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "media/png_file.hpp"

namespace frontend {

// Written at build time by velca_demo_picture_maker.
extern const std::span<const uint8_t> kDemoPicture16, kDemoPicture256;

IndexedPicture demo_picture(PictureMode mode) {
  PalettedImage image = read_paletted_png(mode == PictureMode::colour16 ? kDemoPicture16 : kDemoPicture256);
  return {mode, std::move(image.indices), std::move(image.palette)};
}

RgbImage demo_rgb_picture() {
  const IndexedPicture picture = demo_picture(PictureMode::colour256);
  RgbImage rgb{pc98::kScreenWidth, pc98::kScreenHeight, PixelBytes(picture.colours.size() * 3)};
  for (size_t pixel = 0; pixel < picture.colours.size(); ++pixel) {
    const pc98::Rgb& colour = picture.palette[picture.colours[pixel]];
    rgb.rgb[pixel * 3] = colour.red, rgb.rgb[pixel * 3 + 1] = colour.green, rgb.rgb[pixel * 3 + 2] = colour.blue;
  }
  return rgb;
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
