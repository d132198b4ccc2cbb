// Any bytes through the picture gate: refused with a bad-input Failure, or
// decoded to a picture within the size limits whose pixels fill its buffer
// exactly and whose size is the one its header gave (a reduced decoding, no
// larger and no more than the reduction smaller); as a rule image, the same
// size again; and a decoded picture fits onto the screen in the mode that
// the input's length picks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/failure.hpp"
#include "fuzz_check.hpp"
#include "media/picture_gate.hpp"

namespace {

template <typename Work>
bool refused(Work&& work) {
  try {
    work();
    return false;
  } catch (const frontend::Failure& error) {
    FUZZ_CHECK(error.kind() == frontend::FailureKind::bad_input);
    return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const frontend::PictureFile file{"fuzz", std::string(reinterpret_cast<const char*>(data), size)};
  const int reduction = 1 << (size % 4);
  frontend::PictureHeader header{};
  if (refused([&] { header = frontend::read_picture_header(file, frontend::PictureUse::rule_image); })) return 0;
  FUZZ_CHECK(header.width >= 1 && header.height >= 1 && frontend::picture_size_allowed(header.width, header.height));
  frontend::RgbImage picture;
  if (refused([&] { picture = frontend::decode_picture(file, frontend::PictureUse::rule_image, reduction); })) return 0;
  FUZZ_CHECK(picture.width <= header.width && picture.height <= header.height);
  FUZZ_CHECK(picture.width * reduction >= header.width && picture.height * reduction >= header.height);
  FUZZ_CHECK(picture.rgb.size() == size_t(picture.width) * picture.height * 3);

  frontend::GreyImage grey;
  if (!refused([&] { grey = frontend::decode_grey_picture(file); })) {
    FUZZ_CHECK(grey.width == header.width && grey.height == header.height);
    FUZZ_CHECK(grey.level.size() == size_t(grey.width) * grey.height);
  }

  const frontend::FitMode modes[] = {frontend::FitMode::fit, frontend::FitMode::fill, frontend::FitMode::stretch};
  const frontend::RgbImage fitted = frontend::fit_picture(picture, 640, 400, modes[size % 3]);
  FUZZ_CHECK(fitted.width == 640 && fitted.height == 400 && fitted.rgb.size() == 640u * 400 * 3);
  return 0;
}
