#include "media/picture_reduce.hpp"

#include <dlfcn.h>
#include <libimagequant.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "files/failure.hpp"
#include "pc98/boot.hpp"

namespace frontend {
namespace {

constexpr int kLevelStep = 17;  // a 4-bit level L is shown as 17 x L

uint32_t key(const uint8_t* rgb) { return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]; }

int palette_size(PictureMode mode) { return mode == PictureMode::colour16 ? 16 : 256; }

pc98::Rgb to_palette_levels(uint8_t red, uint8_t green, uint8_t blue, PictureMode mode) {
  if (mode == PictureMode::colour256) return {red, green, blue};
  auto level = [](uint8_t value) { return uint8_t(std::lround(value / double(kLevelStep))); };
  return {level(red), level(green), level(blue)};
}

// The picture's own colours when they fit the palette exactly: black first
// (added when the picture has none, so that erasing still leaves black), the
// rest in the order in which they first appear.
bool reduce_exactly(const RgbImage& picture, PictureMode mode, IndexedPicture& out) {
  const size_t pixels = size_t(picture.width) * picture.height;
  const int limit = palette_size(mode);
  std::unordered_map<uint32_t, uint8_t> numbers;
  std::vector<uint32_t> order;
  for (size_t pixel = 0; pixel < pixels; ++pixel) {
    const uint8_t* rgb = &picture.rgb[pixel * 3];
    if (mode == PictureMode::colour16 && (rgb[0] % kLevelStep || rgb[1] % kLevelStep || rgb[2] % kLevelStep))
      return false;
    if (numbers.emplace(key(rgb), 0).second) {
      order.push_back(key(rgb));
      if (int(order.size()) > limit) return false;
    }
  }
  if (std::find(order.begin(), order.end(), 0u) == order.end()) {
    if (int(order.size()) == limit) return false;  // no room left for black
    order.insert(order.begin(), 0u);
  }
  std::stable_partition(order.begin(), order.end(), [](uint32_t colour) { return colour == 0; });
  out.palette.assign(limit, pc98::Rgb{});
  for (size_t i = 0; i < order.size(); ++i) {
    numbers[order[i]] = uint8_t(i);
    out.palette[i] = to_palette_levels(uint8_t(order[i] >> 16), uint8_t(order[i] >> 8), uint8_t(order[i]), mode);
  }
  out.colours.resize(pixels);
  for (size_t pixel = 0; pixel < pixels; ++pixel) out.colours[pixel] = numbers[key(&picture.rgb[pixel * 3])];
  return true;
}

// libimagequant shares its work among the threads of the OpenMP runtime it
// was built with, and its k-means sums come out differently for every way of
// sharing: the same picture would give other colours on a machine with
// another number of cores. The reduction runs on one thread (a tenth of a
// second for a screen), so every machine gives the same screen, and no idle
// threads are left spinning. A build without OpenMP has nothing to set.
// The browser's build has no OpenMP, nor the dynamic linking to look for it.
void reduce_on_one_thread() {
#ifndef __EMSCRIPTEN__
  using SetThreads = void (*)(int);
  static const auto set_threads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
  if (set_threads) set_threads(1);
#endif
}

struct AttrFree { void operator()(liq_attr* attr) const { liq_attr_destroy(attr); } };
struct ImageFree { void operator()(liq_image* image) const { liq_image_destroy(image); } };
struct ResultFree { void operator()(liq_result* result) const { liq_result_destroy(result); } };

void quantise(const RgbImage& picture, PictureMode mode, bool dither, IndexedPicture& out) {
  const size_t pixels = size_t(picture.width) * picture.height;
  std::vector<uint8_t> rgba(pixels * 4);
  for (size_t pixel = 0; pixel < pixels; ++pixel) {
    std::copy_n(&picture.rgb[pixel * 3], 3, &rgba[pixel * 4]);
    rgba[pixel * 4 + 3] = 255;
  }
  reduce_on_one_thread();
  std::unique_ptr<liq_attr, AttrFree> attr(liq_attr_create());
  if (!attr) throw Failure(FailureKind::bad_input, "out of memory while reducing the colours");
  liq_set_max_colors(attr.get(), palette_size(mode));
  // Quicker than the default: a tenth of the time for 16 colours, a quarter
  // for 256, with no difference to see at these sizes.
  liq_set_speed(attr.get(), mode == PictureMode::colour16 ? 6 : 8);
  if (mode == PictureMode::colour16) liq_set_min_posterization(attr.get(), 4);  // 4-bit levels
  std::unique_ptr<liq_image, ImageFree> image(
      liq_image_create_rgba(attr.get(), rgba.data(), picture.width, picture.height, 0));
  if (!image || liq_image_add_fixed_color(image.get(), liq_color{0, 0, 0, 255}) != LIQ_OK)
    throw Failure(FailureKind::bad_input, "cannot reduce the colours of the picture");
  liq_result* raw_result = nullptr;
  if (liq_image_quantize(image.get(), attr.get(), &raw_result) != LIQ_OK)
    throw Failure(FailureKind::bad_input, "cannot reduce the colours of the picture");
  std::unique_ptr<liq_result, ResultFree> result(raw_result);
  liq_set_dithering_level(result.get(), dither ? 1.0f : 0.0f);
  out.colours.resize(pixels);
  if (liq_write_remapped_image(result.get(), image.get(), out.colours.data(), pixels) != LIQ_OK)
    throw Failure(FailureKind::bad_input, "cannot reduce the colours of the picture");

  // The fixed black may stand anywhere in the palette: swap it to entry 0.
  const liq_palette* palette = liq_get_palette(result.get());
  out.palette.assign(palette_size(mode), pc98::Rgb{});
  int black = -1;
  for (unsigned i = 0; i < palette->count; ++i) {
    const liq_color& colour = palette->entries[i];
    out.palette[i] = to_palette_levels(colour.r, colour.g, colour.b, mode);
    if (black < 0 && out.palette[i] == pc98::Rgb{}) black = int(i);
  }
  if (black < 0) throw Failure(FailureKind::bad_input, "cannot reduce the colours of the picture: no black entry");
  std::swap(out.palette[0], out.palette[black]);
  for (uint8_t& colour : out.colours) {
    if (colour == black) colour = 0;
    else if (colour == 0) colour = uint8_t(black);
  }
}

}  // namespace

IndexedPicture reduce_picture(const RgbImage& screen_picture, PictureMode mode, bool dither) {
  IndexedPicture reduced{.mode = mode, .colours = {}, .palette = {}};
  if (!reduce_exactly(screen_picture, mode, reduced)) quantise(screen_picture, mode, dither, reduced);
  return reduced;
}

void show_picture(pc98::MachineState& state, const IndexedPicture& picture, int page) {
  pc98::GraphicsState& graphics = state.graphics;
  if (picture.mode == PictureMode::colour16) {
    for (int y = 0; y < pc98::kScreenHeight; ++y)
      for (int x = 0; x < pc98::kScreenWidth; ++x)
        pc98::set_planar_pixel(graphics.planes[page], x, y, picture.colours[y * pc98::kScreenWidth + x]);
    std::copy_n(picture.palette.begin(), 16, graphics.palette16.begin());
    graphics.display_page = graphics.draw_page = uint8_t(page);
    graphics.colour256 = false;
    graphics.analogue = true;
  } else {
    std::copy(picture.colours.begin(), picture.colours.end(), graphics.packed.begin());
    std::copy_n(picture.palette.begin(), 256, graphics.palette256.begin());
    graphics.colour256 = true;
  }
  graphics.display_on = true;
}

}  // namespace frontend
