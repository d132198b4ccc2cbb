// Makes the demo picture at build time: a colourful stretch of the
// Mandelbrot set's edge, full of fine filaments so that every step of a
// dissolve shows, supersampled, and reduced for each colour mode as
// reduce_picture reduces a picture with dithering. Computing it takes about
// half a second, which every preview and demo would otherwise spend again;
// the build keeps the reduced pictures as paletted PNGs in a source file.
// Usage: velca_demo_picture_maker OUTPUT.cpp [RGB.png]
// (RGB.png: the picture itself, before reduction).
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "media/picture_reduce.hpp"
#include "media/png_file.hpp"
#include "pc98/boot.hpp"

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

frontend::RgbImage mandelbrot() {
  const int width = pc98::kScreenWidth, height = pc98::kScreenHeight;
  frontend::RgbImage picture{width, height, frontend::PixelBytes(size_t(width) * height * 3)};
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

void write_array(std::ostream& out, const char* name, const frontend::RgbImage& picture, frontend::PictureMode mode) {
  const frontend::IndexedPicture reduced = frontend::reduce_picture(picture, mode, true);
  const std::vector<uint8_t> png =
      frontend::paletted_png({pc98::kScreenWidth, pc98::kScreenHeight, reduced.colours, reduced.palette});
  out << "extern const std::span<const uint8_t> " << name << ";\nconst uint8_t " << name << "_bytes[] = {";
  for (size_t i = 0; i < png.size(); ++i) out << (i % 32 ? "" : "\n") << int(png[i]) << ",";
  out << "};\nconst std::span<const uint8_t> " << name << "(" << name << "_bytes);\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: velca_demo_picture_maker OUTPUT.cpp [RGB.png]\n");
    return 2;
  }
  try {
    const frontend::RgbImage picture = mandelbrot();
    std::ostringstream out;
    out << "// The demo picture for each colour mode, made by velca_demo_picture_maker.\n"
           "#include <cstdint>\n#include <span>\n\nnamespace frontend {\n\n";
    write_array(out, "kDemoPicture16", picture, frontend::PictureMode::colour16);
    write_array(out, "kDemoPicture256", picture, frontend::PictureMode::colour256);
    out << "}  // namespace frontend\n";
    const std::string text = out.str();
    frontend::write_whole_file(argv[1], std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                               frontend::FailureKind::machine);
    if (argc == 3) frontend::write_png(argv[2], picture.rgb.data(), picture.width, picture.height);
  } catch (...) {
    return frontend::report_failure(frontend::current_failure());
  }
  return 0;
}
