// The picture gate: each format read by its content with its own library,
// and everything else refused in one line, as an attacker would try it.
#include "media/picture_gate.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>  // before jpeglib.h, which needs it
#include <jpeglib.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "kit/command.hpp"
#include "kit/failure_kind.hpp"
#include "kit/files.hpp"
#include "kit/picture_files.hpp"

namespace {

using frontend::PictureFile;
using frontend::RgbImage;
using testing_support::bin;
using testing_support::read_file;
using testing_support::run_command;
using testing_support::ScratchDirectory;
using testing_support::write_file;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

const uint8_t* at(const RgbImage& image, int x, int y) { return &image.rgb[(size_t(y) * image.width + x) * 3]; }

// How opaque each pixel of a sample was made (0-255).
using Opacity = std::function<double(int x, int y)>;

// The mean difference of each level of `image`'s area from (x, y) on from
// `reference` laid over black under `opacity`.
double mean_difference(const RgbImage& image, int x, int y, const RgbImage& reference, const Opacity& opacity) {
  double sum = 0;
  for (int ry = 0; ry < reference.height; ++ry)
    for (int rx = 0; rx < reference.width; ++rx)
      for (int channel = 0; channel < 3; ++channel)
        sum += std::abs(at(image, x + rx, y + ry)[channel] - at(reference, rx, ry)[channel] * opacity(rx, ry) / 255);
  return sum / double(reference.rgb.size());
}

TEST(PictureGate, EachFormatIsReadByItsContentWhateverItsName) {
  const RgbImage photo = testing_support::photo_like(300, 200);
  const Opacity opaque = [](int, int) { return 255.0; };
  const Opacity fading_right = [](int x, int) { return double(255 - 255 * x / 299); };
  const Opacity fading_down = [](int, int y) { return double(255 - 255 * y / 199); };
  // Where the first picture stands, how large its canvas is and how far it may
  // lie from the original: lossless formats exactly, under their opacity.
  const struct {
    const char* name;
    const char* format;
    int width, height, x, y;
    Opacity opacity;
    double most_difference;
  } cases[] = {
      {"progressive.jpg", "JPEG", 300, 200, 0, 0, opaque, 6},
      {"paletted.png", "PNG", 300, 200, 0, 0, opaque, 26},  // the cube's steps of 51
      {"deep.png", "PNG", 300, 200, 0, 0, opaque, 0},       // the high bytes, exactly
      {"interlaced.png", "PNG", 300, 200, 0, 0, fading_right, 0.5},
      {"animated.gif", "GIF", 306, 205, 3, 2, opaque, 26},
      {"lossless.webp", "WebP", 300, 200, 0, 0, fading_down, 0.5},
      {"lossy.webp", "WebP", 300, 200, 0, 0, opaque, 6},
      {"animated.webp", "WebP", 310, 206, 4, 2, opaque, 6},
      {"rgb.bmp", "BMP", 300, 200, 0, 0, opaque, 0},
      {"bgra.bmp", "BMP", 300, 200, 0, 0, [](int, int) { return 170.0; }, 0.5},
  };
  std::map<std::string, std::string> samples;
  for (const auto& sample : testing_support::accepted_samples()) samples[sample.name] = sample.bytes;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureFile file{"misnamed.txt", samples.at(c.name)};
    const frontend::PictureHeader header = frontend::read_picture_header(file, frontend::PictureUse::screen);
    EXPECT_STREQ(header.format, c.format);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    const RgbImage picture = frontend::decode_picture(file);
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    ASSERT_EQ(picture.rgb.size(), size_t(c.width) * c.height * 3);
    EXPECT_LE(mean_difference(picture, c.x, c.y, photo, c.opacity), c.most_difference);
    if (c.x > 0) {  // the rest of the canvas is black
      EXPECT_EQ(at(picture, 0, 0)[0] + at(picture, c.width - 1, c.height - 1)[1], 0);
    }
  }
  // The GIF's transparent colour (that of its first pixel) is black too.
  const RgbImage gif = frontend::decode_picture(PictureFile{"a.gif", samples.at("animated.gif")});
  EXPECT_EQ(at(gif, 3, 2)[0] + at(gif, 3, 2)[1] + at(gif, 3, 2)[2], 0);
}

TEST(PictureGate, EveryRefusalIsOneLineNamingWhatTheFileIsAndLeavesNothing) {
  ScratchDirectory scratch("picture-refused");
  std::filesystem::create_directory("tmp");
  ASSERT_EQ(run_command(velca("reset --state s")).status, 0);
  const std::string before = read_file("s");
  const std::map<std::string, std::string> says = {
      {"chatty.gif", "the GIF picture is damaged (more than 1000 records before its first picture)"},
      {"chunky.webp", "the WebP picture is damaged (more than 1000 chunks before its first frame)"},
      {"chatty.png", "the PNG picture is damaged (more or larger chunks beside the picture than a picture needs)"},
      {"flatbomb.jpg.xz", "it looks like xz-compressed data"},
      {"zeros.png.bz2", "it looks like bzip2-compressed data"},
      {"zeros.png.gz", "it looks like gzip-compressed data"},
      {"x.png", "it looks like audio with an ID3 tag"},
      {"t-svg.png", "it looks like an SVG drawing"},
      {"big.xpm", "it looks like an XPM picture"},
      {"big.gif", "the picture is 20000 x 20000 pixels, too large to load"},
      {"huge.png", "the picture is 100000 x 100000 pixels, too large to load"},
      {"huge.jpg", "the picture is 20000 x 20000 pixels, too large to load"},
      {"flatbomb.jpg", "the JPEG picture is damaged (more scans than a picture needs: over 64)"},
      {"tiff.png", "it looks like a TIFF picture"},
      {"words.jpg", "it looks like text"},
      {"empty.png", "it looks like an empty file"},
      {"cut.png", "the PNG picture is cut short"},
      {"cut.jpg", "the JPEG picture is cut short"},
      {"cut.gif", "the GIF picture is cut short"},
      {"cut.webp", "the WebP picture is cut short"},
      {"cut.bmp", "the BMP picture is cut short"},
      {"cut-large.png", "the PNG picture is cut short"},
      {"cut-large.gif", "the GIF picture is cut short"},
      {"cut-large.webp", "the WebP picture is damaged (its data is malformed)"},
      {"short-scans.jpg", "the JPEG picture is cut short"},
      {"cut-signature.png", "the PNG picture is cut short"},
      {"cut-signature.gif", "the GIF picture is cut short"},
  };
  for (const auto& sample : testing_support::refused_samples()) {
    SCOPED_TRACE(sample.name);
    write_file(sample.name, sample.bytes);
    for (const char* command : {"picture --state s ", "pattern import "}) {
      const auto result = run_command("TMPDIR=tmp " + velca(command + sample.name + (command[1] == 'a' ? " p" : "")) +
                                      " 2>&1 >/dev/null");
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out.rfind("velca: " + sample.name + ": ", 0), 0u) << result.out;
      EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
      EXPECT_NE(result.out.find(says.at(sample.name)), std::string::npos) << result.out;
    }
    EXPECT_EQ(read_file("s"), before);
    EXPECT_FALSE(std::filesystem::exists("p.wpt"));
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
  }
  EXPECT_EQ(says.size(), testing_support::refused_samples().size());
}

TEST(PictureGate, OnlyARegularFileOrStandardInputIsRead) {
  ScratchDirectory scratch("picture-files");
  // A rule image read on a FIFO waited for a writer once.
  ASSERT_EQ(::mkfifo("pipe.pgm", 0600), 0);
  const auto fifo = run_command("timeout 20 " + velca("pattern import pipe.pgm p 2>&1"));
  EXPECT_EQ(fifo.status, 1);
  EXPECT_EQ(fifo.out, "velca: pipe.pgm: cannot read the picture: not a regular file\n");
  // A stream that is no picture is refused by its first bytes, not read on to the limit.
  const auto endless = run_command("yes | " + velca("picture --state s - 2>&1"));
  EXPECT_EQ(endless.status, 1);
  EXPECT_EQ(endless.out,
            "velca: standard input: not a picture of a format read here (PNG, JPEG, GIF, BMP and WebP are read): it "
            "looks like text\n");
  // Standard input gives the same screen as the file.
  write_file("photo.png", testing_support::png_bytes(testing_support::photo_like(200, 120)));
  ASSERT_EQ(run_command(velca("picture --state a photo.png")).status, 0);
  ASSERT_EQ(run_command(velca("picture --state b - < photo.png")).status, 0);
  EXPECT_EQ(run_command(velca("dump --state a planes")).out, run_command(velca("dump --state b planes")).out);
}

TEST(PictureGate, NetpbmIsForRuleImagesOnly) {
  const PictureFile pgm{"map.pgm", "P5 2 1 255\n\x10\x20"}, ppm{"map.ppm", std::string("P6 1 1 255\n\xFF\x00\x80", 14)};
  EXPECT_EQ(testing_support::failure_kind([&] { frontend::decode_picture(pgm); }), frontend::FailureKind::bad_input);
  EXPECT_EQ(frontend::decode_grey_picture(pgm).level, (std::vector<uint16_t>{0x10 * 257, 0x20 * 257}));
  // A colour picture's luma in 257ths: 77 red + 151 green + 29 blue.
  EXPECT_EQ(frontend::decode_grey_picture(ppm).level, (std::vector<uint16_t>{77 * 255 + 29 * 128}));
  // A size far too large is said as such, before any sample is looked for.
  try {
    frontend::decode_grey_picture(PictureFile{"tall.pgm", "P5 1 40000000 255\n"});
    ADD_FAILURE() << "tall.pgm was read";
  } catch (const frontend::Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("tall.pgm: the picture is 1 x 40000000 pixels, too large to load"),
              std::string::npos) << failure.what();
  }
}

TEST(PictureGate, LargeJpegsMayBeDecodedSmallerWithTheSameScreen) {
  const RgbImage photo = testing_support::photo_like(2560, 1600);
  const PictureFile file{"photo.jpg", testing_support::jpeg_bytes(photo)};
  const struct {
    int most, width, height;
  } cases[] = {{1, 2560, 1600}, {2, 1280, 800}, {3, 1280, 800}, {4, 640, 400}, {8, 320, 200}, {16, 320, 200}};
  const RgbImage full = frontend::fit_picture(frontend::decode_picture(file), 640, 400, frontend::FitMode::fit);
  for (const auto& c : cases) {
    const RgbImage reduced = frontend::decode_picture(file, frontend::PictureUse::screen, c.most);
    EXPECT_EQ(reduced.width, c.width) << c.most;
    EXPECT_EQ(reduced.height, c.height) << c.most;
    if (c.most > 4) continue;  // smaller than the screen: the fit would not take it
    const RgbImage fitted = frontend::fit_picture(reduced, 640, 400, frontend::FitMode::fit);
    double sum = 0;
    for (size_t i = 0; i < full.rgb.size(); ++i) sum += std::abs(full.rgb[i] - fitted.rgb[i]);
    EXPECT_LT(sum / full.rgb.size(), 1.0) << c.most;
  }
}

TEST(PictureGate, CmykJpegsAreLaidOutAsAdobeWritesThem) {
  // One pixel of 100 % cyan ink and no black, stored as Photoshop stores it:
  // the light that is left (0 for the cyan, 255 for the rest).
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = info.image_height = 8;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(8 * 4);
  for (int x = 0; x < 8; ++x) row[x * 4] = 0, row[x * 4 + 1] = row[x * 4 + 2] = row[x * 4 + 3] = 255;
  for (int y = 0; y < 8; ++y) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  const PictureFile file{"cmyk.jpg", std::string(reinterpret_cast<const char*>(buffer), size)};
  jpeg_destroy_compress(&info);
  std::free(buffer);
  const RgbImage picture = frontend::decode_picture(file);
  EXPECT_NEAR(at(picture, 4, 4)[0], 0, 3);
  EXPECT_NEAR(at(picture, 4, 4)[1], 255, 3);
  EXPECT_NEAR(at(picture, 4, 4)[2], 255, 3);
}

TEST(PictureGate, AJpegWithExtraneousBytesIsReadWithoutAWord) {
  ScratchDirectory scratch("picture-quiet");
  std::string jpeg = testing_support::jpeg_bytes(testing_support::photo_like(64, 48));
  jpeg.insert(jpeg.find("\xFF\xDA"), "junk");  // libjpeg warns of corrupt data here
  write_file("warned.jpg", jpeg);
  const auto result = run_command(velca("picture --state s warned.jpg 2>&1"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
}

}  // namespace
