// An exported luma map in a real video tool: MLT's melt renders a luma
// transition with it, and the tile's cells change in wipeplay's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "media/png_file.hpp"
#include "media/screenshot.hpp"
#include "frontend/media/gif_reading.hpp"
#include "kit/files.hpp"
#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

bool melt_installed() { return std::system("command -v melt >/dev/null 2>&1") == 0; }

// For each cell of the top-left tile, the first picture in which it has
// turned dark.
std::vector<int> first_dark(const std::vector<std::vector<uint8_t>>& pictures, int width) {
  std::vector<int> first(256, -1);
  for (size_t n = 0; n < pictures.size(); ++n)
    for (int cell = 0; cell < 256; ++cell)
      if (first[cell] < 0 && pictures[n][size_t(cell / 16) * width + cell % 16] < 128) first[cell] = int(n);
  return first;
}

// The red levels of a binary PPM.
std::vector<uint8_t> ppm_reds(const std::string& bytes, int& width) {
  std::smatch header;
  if (!std::regex_search(bytes.begin(), bytes.end(), header, std::regex("^P6\\s+(\\d+)\\s+(\\d+)\\s+255\\s")))
    throw std::runtime_error("not a PPM");
  width = std::stoi(header[1]);
  const size_t pixels = size_t(width) * std::stoi(header[2]), start = header.length(0);
  std::vector<uint8_t> reds(pixels);
  for (size_t i = 0; i < pixels; ++i) reds[i] = uint8_t(bytes.at(start + 3 * i));
  return reds;
}

// melt: white to black over a 64-frame luma transition with the map, each
// frame written as PPM, none dropped however slowly it goes (real_time=0:
// a real-time consumer skips frames it falls behind on). Returns for each tile
// cell the frame in which it changes.
std::vector<int> melt_order(const std::string& map) {
  std::ofstream("profile") << "description=rule image check\nframe_rate_num=25\nframe_rate_den=1\nwidth=32\n"
                              "height=32\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
                              "display_aspect_num=1\ndisplay_aspect_den=1\ncolorspace=601\n";
  std::filesystem::remove_all("frames");
  std::filesystem::create_directory("frames");
  const std::string here = std::filesystem::current_path().string();
  const auto result = run_command("melt -quiet -profile " + here +
                                  "/profile colour:0xffffffff out=80 colour:0x000000ff out=80 "
                                  "-mix 64 -mixer luma resource=" +
                                  here + "/" + map + " -consumer avformat:" + here +
                                  "/frames/%03d.ppm vcodec=ppm f=image2 real_time=0 >melt.log 2>&1");
  EXPECT_EQ(result.status, 0) << read_file("melt.log");
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator("frames")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::vector<uint8_t>> pictures;
  int width = 0;
  for (const auto& file : files) pictures.push_back(ppm_reds(read_file(file), width));
  return first_dark(pictures, width);
}

// velca pattern preview over a white picture: the GIF frame in which each cell goes black.
std::vector<int> wipeplay_order(const std::string& name) {
  std::vector<uint8_t> white(640 * 400 * 3, 255);
  std::fill(white.end() - 3, white.end(), 0);  // one black pixel, so that black is the colour erased to
  frontend::write_png("white.png", white.data(), 640, 400);
  EXPECT_EQ(run_command(velca("pattern preview " + name + " w.gif --once --hold 0 --picture white.png --wait 1")).status, 0);
  std::vector<std::vector<uint8_t>> pictures;
  for (const auto& picture : read_gif("w.gif").pictures) {
    std::vector<uint8_t> reds(picture.size());
    for (size_t i = 0; i < picture.size(); ++i) reds[i] = picture[i].red;
    pictures.push_back(reds);
  }
  return first_dark(pictures, 640);
}

// Cells that one order changes strictly earlier, the other must not change strictly later.
int disagreements(const std::vector<int>& a, const std::vector<int>& b) {
  int count = 0;
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) count += a[i] < a[j] && b[i] > b[j];
  return count;
}

int distinct(std::vector<int> order) {
  std::sort(order.begin(), order.end());
  return int(std::unique(order.begin(), order.end()) - order.begin());
}

TEST(MeltLumaMap, DissolvesInWipeplaysOrder) {
  if (!melt_installed()) GTEST_SKIP() << "melt is not installed (Debian package melt); the peer check needs it";
  ScratchDirectory scratch("melt");
  ASSERT_EQ(run_command(velca("pattern new random p --seed 3")).status, 0);
  const std::vector<int> wipeplay = wipeplay_order("p");
  ASSERT_EQ(std::count(wipeplay.begin(), wipeplay.end(), -1), 0);

  ASSERT_EQ(run_command(velca("pattern export p luma.pgm --size 32x32 --for mlt")).status, 0);
  const std::vector<int> melt = melt_order("luma.pgm");
  ASSERT_EQ(std::count(melt.begin(), melt.end(), -1), 0) << "a cell never changed in melt's frames";
  EXPECT_GE(distinct(melt), 60);  // 64 frames: the order is seen in fine detail
  EXPECT_EQ(disagreements(melt, wipeplay), 0);

  // The map made for Ren'Py runs the other way round in MLT.
  ASSERT_EQ(run_command(velca("pattern export p luma-renpy.pgm --size 32x32 --for renpy")).status, 0);
  std::vector<int> reversed = wipeplay;
  for (int& frame : reversed) frame = -frame;
  EXPECT_EQ(disagreements(melt_order("luma-renpy.pgm"), reversed), 0);
}

}  // namespace
