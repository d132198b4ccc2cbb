// velca_test_pictures accepted|refused|largest DIR: the test pictures as
// files, for the page's tests (which hand the same files to the page and to
// the native build) and the benchmarks. largest writes, for each format, a
// picture of the largest size read (40 million pixels).
#include <cstdio>
#include <filesystem>
#include <string>

#include "kit/files.hpp"
#include "kit/picture_files.hpp"

using namespace testing_support;

int main(int argc, char** argv) {
  const std::string what = argc == 3 ? argv[1] : "";
  if (what != "accepted" && what != "refused" && what != "largest") {
    std::fprintf(stderr, "usage: velca_test_pictures accepted|refused|largest DIR\n");
    return 2;
  }
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  std::vector<NamedPicture> pictures;
  if (what == "accepted") pictures = accepted_samples();
  if (what == "refused") pictures = refused_samples();
  if (what == "largest") {
    const frontend::RgbImage photo = photo_like(8000, 5000);
    pictures = {{"largest.jpg", jpeg_bytes(photo)},
                {"largest-progressive.jpg", jpeg_bytes(photo, {.progressive = true})},
                {"largest.png", png_bytes(photo)},
                {"largest.gif", animated_gif_bytes(photo_like(7994, 4995))},  // on a screen of 8000 x 5000
                {"largest.webp", lossy_webp_bytes(photo)},
                {"largest-lossless.webp", lossless_webp_bytes(photo)},
                {"largest.bmp", bmp32_bytes(photo, 255)}};
  }
  for (const NamedPicture& picture : pictures) write_file(folder / picture.name, picture.bytes);
  return 0;
}
