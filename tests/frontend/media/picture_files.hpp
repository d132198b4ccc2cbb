// Pictures made for the tests: exact PNGs, photo-like JPEGs, damaged files.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <Imlib2.h>
#include <jpeglib.h>  // after <cstdio>, which it needs

#include "kit/files.hpp"
#include "media/picture_image.hpp"
#include "pc98/machine_state.hpp"

// Smooth gradients under fine noise: thousands of colours, as in a photo.
inline frontend::RgbImage photo_like(int width, int height) {
  frontend::RgbImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245 + 12345;
      const int jitter = int(noise >> 27) - 16;
      uint8_t* pixel = &image.rgb[(size_t(y) * width + x) * 3];
      pixel[0] = uint8_t(std::clamp(255 * x / width + jitter, 0, 255));
      pixel[1] = uint8_t(std::clamp(255 * y / height + jitter, 0, 255));
      pixel[2] = uint8_t(std::clamp(int(127 + 127 * std::sin(x * 0.05 + y * 0.03)) + jitter, 0, 255));
    }
  return image;
}

inline void write_jpeg(const std::filesystem::path& path, const frontend::RgbImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = image.width;
  info.image_height = image.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < image.height; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(&image.rgb[size_t(y) * image.width * 3]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

using testing_support::read_file;
using testing_support::write_file;

// A flat picture of one colour as a WebP file, through Imlib2's saver.
inline void write_webp(const std::filesystem::path& path, int width, int height, pc98::Rgb colour) {
  Imlib_Image image = imlib_create_image(width, height);
  imlib_context_set_image(image);
  uint32_t* argb = imlib_image_get_data();
  for (int i = 0; i < width * height; ++i)
    argb[i] = 0xFF000000u | uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 | colour.blue;
  imlib_image_put_back_data(argb);
  imlib_image_set_format("webp");
  imlib_image_attach_data_value("quality", nullptr, 100, nullptr);
  imlib_save_image(path.c_str());
  imlib_free_image();
}
