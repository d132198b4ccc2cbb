/*
 * Builds the state of a machine at power-on: blank text, both palettes, a computed picture on each
 * of the two planar pages and, in 256-colour mode, a packed picture as well. The planar pictures
 * go through set_planar_pixel, which spreads the bits of a colour over the planes; planar_pixel
 * gathers them again. The picture formulas end in 1 + n % 15 or 1 + n % 255, which is what keeps
 * colour 0 out.
 */
#include "boot.hpp"

#include <cmath>

#include "text_cell.hpp"

namespace pc98 {
namespace {

// Concentric rings in the fifteen colours 1-15, with a fine checker where
// two rings meet so that a dissolve shows on every pixel.
uint8_t rings_colour(int x, int y) {
  // The centre lies between pixels, and the stretched vertical distance makes the rings wider than
  // they are tall.
  const double dx = x - 319.5, dy = (y - 199.5) * 1.6;
  const int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy) / 12.0);
  // Odd rings mix in the next ring's colour where x ^ y is even: ring 3 alternates between colours
  // 4 and 5, while ring 2 is solid 3.
  const int colour = ring + ((x ^ y) & 1 ? 0 : (ring & 1));
  return static_cast<uint8_t>(1 + colour % 15);
}

// Diagonal stripes in 1-15 for the second page.
uint8_t stripes_colour(int x, int y) { return static_cast<uint8_t>(1 + ((x + 2 * y) / 24) % 15); }

// Colour wheel for the 256-colour palette: entry 0 black, 1-255 round the hues.
Rgb wheel(int index) {
  // Expects index 1 to 255. Entry 1 has hue 0, pure red, and entry 255 stops just short of 6, so
  // the sector runs from 0 to 5.
  const double hue = (index - 1) / 255.0 * 6.0;
  const int sector = static_cast<int>(hue);
  const double f = hue - sector;
  const uint8_t up = static_cast<uint8_t>(255 * f), down = static_cast<uint8_t>(255 * (1 - f));
  switch (sector % 6) {
    case 0: return {255, up, 0};
    case 1: return {down, 255, 0};
    case 2: return {0, 255, up};
    case 3: return {0, down, 255};
    case 4: return {up, 0, 255};
    default: return {255, 0, down};
  }
}

}  // namespace

std::array<Rgb, 16> default_palette16() {
  std::array<Rgb, 16> palette{};
  for (int index = 0; index < 16; ++index) {
    // Index 8 would be a second black by its low bits, so it gets all three components at level 4,
    // a dark grey. Index 10 has low bits 2, which gives red at level 15.
    const uint8_t level = index == 8 ? 4 : index < 8 ? 7 : 15;
    const int colour = index == 8 ? 7 : index & 7;  // bit 0 blue, bit 1 red, bit 2 green
    palette[index] = {static_cast<uint8_t>(colour & 2 ? level : 0), static_cast<uint8_t>(colour & 4 ? level : 0),
                      static_cast<uint8_t>(colour & 1 ? level : 0)};
  }
  palette[0] = {0, 0, 0};
  return palette;
}

void set_planar_pixel(PlanePage& page, int x, int y, uint8_t colour) {
  // A row is 80 bytes with the leftmost pixel in the top bit: x = 10 lands in byte 1 with mask
  // 0x20.
  const int offset = y * 80 + x / 8;
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  // Bits are cleared as well as set, so the old colour is fully replaced.
  for (int plane = 0; plane < kPlaneCount; ++plane) {
    if (colour >> plane & 1) page[plane][offset] |= bit;
    else page[plane][offset] &= static_cast<uint8_t>(~bit);
  }
}

uint8_t planar_pixel(const PlanePage& page, int x, int y) {
  const int offset = y * 80 + x / 8;
  const int shift = 7 - x % 8;
  uint8_t colour = 0;
  for (int plane = 0; plane < kPlaneCount; ++plane) colour |= static_cast<uint8_t>((page[plane][offset] >> shift & 1) << plane);
  return colour;
}

std::unique_ptr<MachineState> boot_state(ColourMode mode) {
  auto owned = std::make_unique<MachineState>();
  MachineState& state = *owned;
  // A cell takes two bytes in both planes, hence the step of 2.
  for (int offset = 0; offset < kTextPlaneBytes; offset += 2) {
    state.text.codes[offset] = ' ';
    state.text.attributes[offset] = kTextAttributeNormal;
  }
  GraphicsState& g = state.graphics;
  g.palette16 = default_palette16();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      set_planar_pixel(g.planes[0], x, y, rings_colour(x, y));
      set_planar_pixel(g.planes[1], x, y, stripes_colour(x, y));
    }
  // Filled in either mode, like the planes above; only the packed picture depends on the mode.
  for (int index = 0; index < 256; ++index) g.palette256[index] = index == 0 ? Rgb{} : wheel(index);
  if (mode == ColourMode::colour256) {
    g.colour256 = true;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const double dx = x - 319.5, dy = y - 199.5;
        // atan2 gives -pi to pi, which becomes a fraction of a turn from 0 to 1.
        const double angle = std::atan2(dy, dx) / (2 * M_PI) + 0.5;
        const int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy) / 40.0);
        // Each ring shifts the colours by 23: an angle of 0.5 in ring 2 gives 127 + 46 = 173, so
        // colour 174.
        g.packed[y * kScreenWidth + x] = static_cast<uint8_t>(1 + static_cast<int>(angle * 254 + ring * 23) % 255);
      }
  }
  return owned;
}

}  // namespace pc98
