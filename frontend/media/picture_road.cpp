#include "media/picture_road.hpp"

#include <algorithm>

#include "media/picture_gate.hpp"
#include "pc98/boot.hpp"

namespace frontend {
namespace {

// The most a picture of this size may be reduced while decoding: by k when
// k of its pixels still stand for no more than one screen pixel each way.
int most_reduction(const PictureHeader& header, const PictureSettings& look) {
  const FitScale scale =
      fit_scale(header.width, header.height, pc98::kScreenWidth, pc98::kScreenHeight, look.fit, look.pixel_height);
  const double larger = std::max(scale.across, scale.down);
  int reduction = 1;
  while (reduction < 8 && 2 * reduction * larger <= 1) reduction *= 2;
  return reduction;
}

}  // namespace

RgbImage fitted_picture(const PictureFile& file, const PictureSettings& look) {
  const PictureHeader header = read_picture_header(file, PictureUse::screen);
  const RgbImage picture = decode_picture(file, PictureUse::screen, most_reduction(header, look));
  return fit_picture(picture, pc98::kScreenWidth, pc98::kScreenHeight, look.fit, look.pixel_height);
}

IndexedPicture screen_picture(const PictureFile& file, const PictureSettings& look) {
  return reduce_picture(fitted_picture(file, look), look.mode, look.dither);
}

}  // namespace frontend
