// Any bytes as a picture file: refused with a bad-input Failure, or decoded to a
// picture within the size limits whose pixels fill its buffer exactly; and a
// decoded picture fits onto the screen in the mode that the input's length
// picks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/failure.hpp"
#include "fuzz_check.hpp"
#include "fuzz_scratch_file.hpp"
#include "media/picture_image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = write_scratch_file(data, size);

  frontend::RgbImage picture;
  try {
    picture = frontend::decode_picture(path);
  } catch (const frontend::Failure& error) {
    FUZZ_CHECK(error.kind() == frontend::FailureKind::bad_input);
    return 0;
  }
  FUZZ_CHECK(picture.width >= 1 && picture.width <= frontend::kMaxPictureSide);
  FUZZ_CHECK(picture.height >= 1 && picture.height <= frontend::kMaxPictureSide);
  FUZZ_CHECK(long(picture.width) * picture.height <= frontend::kMaxPicturePixels);
  FUZZ_CHECK(picture.rgb.size() == size_t(picture.width) * picture.height * 3);

  const frontend::FitMode modes[] = {frontend::FitMode::fit, frontend::FitMode::fill, frontend::FitMode::stretch};
  const frontend::RgbImage fitted = frontend::fit_picture(picture, 640, 400, modes[size % 3]);
  FUZZ_CHECK(fitted.width == 640 && fitted.height == 400 && fitted.rgb.size() == 640u * 400 * 3);
  return 0;
}
