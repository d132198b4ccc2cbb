#include "kit/picture_files.hpp"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which needs it
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

namespace testing_support {
namespace {

void put_le(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char(value >> (8 * i)));
}
void put_be(std::string& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(char(value >> (8 * i)));
}

// libpng writing into a string; `rows` are the image's rows as libpng takes them.
std::string png_of(int width, int height, int colour_type, int depth, const std::vector<std::vector<uint8_t>>& rows,
                   bool interlaced = false, const std::vector<png_color>& palette = {},
                   const std::vector<uint8_t>& transparency = {}) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the test picture");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colour_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (!transparency.empty()) png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
  std::vector<png_bytep> pointers;
  for (const auto& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  png_set_rows(png, info, pointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

const uint8_t* pixel(const frontend::RgbImage& image, int x, int y) {
  return &image.rgb[(size_t(y) * image.width + x) * 3];
}

// The 6 x 6 x 6 colour cube, then 40 greys.
std::vector<GifColorType> cube_colours() {
  std::vector<GifColorType> colours;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) colours.push_back({GifByteType(51 * r), GifByteType(51 * g), GifByteType(51 * b)});
  for (int i = 0; i < 40; ++i) colours.push_back({GifByteType(3 + 6 * i), GifByteType(3 + 6 * i), GifByteType(3 + 6 * i)});
  return colours;
}
uint8_t cube_index(const uint8_t* rgb) {
  auto level = [](uint8_t value) { return (value * 5 + 127) / 255; };
  return uint8_t(36 * level(rgb[0]) + 6 * level(rgb[1]) + level(rgb[2]));
}

std::string webp_of(uint8_t* data, size_t size) {
  std::string out(reinterpret_cast<const char*>(data), size);
  WebPFree(data);
  if (out.empty()) throw std::runtime_error("libwebp could not write the test picture");
  return out;
}

std::vector<uint8_t> rgba_of(const frontend::RgbImage& image, bool fade_down) {
  std::vector<uint8_t> rgba(size_t(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t* out = &rgba[(size_t(y) * image.width + x) * 4];
      std::copy_n(pixel(image, x, y), 3, out);
      out[3] = fade_down ? uint8_t(255 - 255 * y / std::max(1, image.height - 1)) : 255;
    }
  return rgba;
}

// A small frame of another picture, for second frames.
frontend::RgbImage other_picture(int width, int height) {
  frontend::RgbImage image{width, height, frontend::PixelBytes(size_t(width) * height * 3)};
  for (size_t i = 0; i < image.rgb.size(); i += 3) image.rgb[i] = 200, image.rgb[i + 1] = 30, image.rgb[i + 2] = 90;
  return image;
}

// A PNG chunk's checksum, over its type and data.
uint32_t png_crc(const std::string& bytes) {
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

}  // namespace

frontend::RgbImage photo_like(int width, int height) {
  frontend::RgbImage image{width, height, frontend::PixelBytes(size_t(width) * height * 3)};
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245 + 12345;
      const int jitter = int(noise >> 27) - 16;
      uint8_t* out = &image.rgb[(size_t(y) * width + x) * 3];
      out[0] = uint8_t(std::clamp(int(255l * x / width) + jitter, 0, 255));
      out[1] = uint8_t(std::clamp(int(255l * y / height) + jitter, 0, 255));
      out[2] = uint8_t(std::clamp(int(127 + 127 * std::sin(x * 0.05 + y * 0.03)) + jitter, 0, 255));
    }
  return image;
}

std::string jpeg_bytes(const frontend::RgbImage& image, JpegOptions options) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(image.width);
  info.image_height = JDIMENSION(image.height);
  info.input_components = options.grey ? 1 : 3;
  info.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, options.quality, TRUE);
  if (options.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* from = pixel(image, x, y);
      if (options.grey) row[size_t(x)] = uint8_t((from[0] * 299 + from[1] * 587 + from[2] * 114) / 1000);
      else std::copy_n(from, 3, &row[size_t(x) * 3]);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

std::string png_bytes(const frontend::RgbImage& image) {
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < image.height; ++y) rows.emplace_back(pixel(image, 0, y), pixel(image, 0, y) + image.width * 3);
  return png_of(image.width, image.height, PNG_COLOR_TYPE_RGB, 8, rows);
}

std::string paletted_png_bytes(const frontend::RgbImage& image) {
  std::vector<png_color> palette;
  for (const GifColorType& colour : cube_colours()) palette.push_back({colour.Red, colour.Green, colour.Blue});
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < image.height; ++y) {
    rows.emplace_back(size_t(image.width));
    for (int x = 0; x < image.width; ++x) rows.back()[size_t(x)] = cube_index(pixel(image, x, y));
  }
  return png_of(image.width, image.height, PNG_COLOR_TYPE_PALETTE, 8, rows, false, palette,
                std::vector<uint8_t>(8, 128));
}

std::string deep_png_bytes(const frontend::RgbImage& image) {
  std::vector<std::vector<uint8_t>> rows;
  uint32_t noise = 777;
  for (int y = 0; y < image.height; ++y) {
    rows.emplace_back();
    for (int x = 0; x < image.width * 3; ++x) {
      noise = noise * 1103515245 + 12345;
      rows.back().push_back(image.rgb[size_t(y) * image.width * 3 + size_t(x)]);
      rows.back().push_back(uint8_t(noise >> 24));
    }
  }
  return png_of(image.width, image.height, PNG_COLOR_TYPE_RGB, 16, rows);
}

std::string interlaced_alpha_png_bytes(const frontend::RgbImage& image) {
  std::vector<std::vector<uint8_t>> rows;
  for (int y = 0; y < image.height; ++y) {
    rows.emplace_back();
    for (int x = 0; x < image.width; ++x) {
      rows.back().insert(rows.back().end(), pixel(image, x, y), pixel(image, x, y) + 3);
      rows.back().push_back(uint8_t(255 - 255 * x / std::max(1, image.width - 1)));
    }
  }
  return png_of(image.width, image.height, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, true);
}

std::string animated_gif_bytes(const frontend::RgbImage& first) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out,
                              [](GifFileType* file, const GifByteType* data, int size) {
                                static_cast<std::string*>(file->UserData)->append(reinterpret_cast<const char*>(data),
                                                                                  size_t(size));
                                return size;
                              },
                              &error);
  std::vector<GifColorType> colours = cube_colours();
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, first.width + 6, first.height + 5, 8, 0, map);
  const uint8_t transparent = cube_index(pixel(first, 0, 0));
  const frontend::RgbImage second = other_picture(first.width, first.height);
  for (const frontend::RgbImage* frame : {&first, &second}) {
    GraphicsControlBlock control{.DisposalMode = DISPOSAL_UNSPECIFIED, .UserInputFlag = false, .DelayTime = 10,
                                 .TransparentColor = frame == &first ? transparent : NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    EGifPutImageDesc(gif, 3, 2, frame->width, frame->height, false, nullptr);
    std::vector<GifPixelType> line(size_t(frame->width));
    for (int y = 0; y < frame->height; ++y) {
      for (int x = 0; x < frame->width; ++x) line[size_t(x)] = cube_index(pixel(*frame, x, y));
      EGifPutLine(gif, line.data(), frame->width);
    }
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK) throw std::runtime_error("giflib could not write the test picture");
  return out;
}

std::string lossless_webp_bytes(const frontend::RgbImage& image) {
  std::vector<uint8_t> rgba = rgba_of(image, true);
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), image.width, image.height, image.width * 4, &out);
  return webp_of(out, size);
}

std::string lossy_webp_bytes(const frontend::RgbImage& image, int quality) {
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeRGB(image.rgb.data(), image.width, image.height, image.width * 3, float(quality), &out);
  return webp_of(out, size);
}

std::string animated_webp_bytes(const frontend::RgbImage& first) {
  WebPMux* mux = WebPMuxNew();
  const std::string frames[] = {lossy_webp_bytes(first), lossy_webp_bytes(other_picture(first.width, first.height))};
  for (const std::string& frame : frames) {
    WebPMuxFrameInfo info{};
    info.bitstream = {reinterpret_cast<const uint8_t*>(frame.data()), frame.size()};
    info.x_offset = 4, info.y_offset = 2, info.duration = 100;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = WEBP_MUX_NO_BLEND;
    WebPMuxPushFrame(mux, &info, 1);
  }
  WebPMuxSetCanvasSize(mux, first.width + 10, first.height + 6);
  const WebPMuxAnimParams animation{.bgcolor = 0xFFFFFFFF, .loop_count = 0};
  WebPMuxSetAnimationParams(mux, &animation);
  WebPData assembled{};
  const WebPMuxError error = WebPMuxAssemble(mux, &assembled);
  WebPMuxDelete(mux);
  if (error != WEBP_MUX_OK) throw std::runtime_error("libwebpmux could not write the test picture");
  std::string out(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
  WebPDataClear(&assembled);
  return out;
}

std::string bmp24_bytes(const frontend::RgbImage& image) {
  const uint32_t stride = (uint32_t(image.width) * 3 + 3) / 4 * 4, data = stride * uint32_t(image.height);
  std::string out = "BM";
  put_le(out, 54 + data, 4), put_le(out, 0, 4), put_le(out, 54, 4);
  put_le(out, 40, 4), put_le(out, uint32_t(image.width), 4), put_le(out, uint32_t(image.height), 4);
  put_le(out, 1, 2), put_le(out, 24, 2), put_le(out, 0, 4), put_le(out, data, 4);
  put_le(out, 2835, 4), put_le(out, 2835, 4), put_le(out, 0, 4), put_le(out, 0, 4);
  for (int y = image.height - 1; y >= 0; --y) {  // bottom up, blue green red
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* from = pixel(image, x, y);
      out += char(from[2]), out += char(from[1]), out += char(from[0]);
    }
    out.append(stride - uint32_t(image.width) * 3, '\0');
  }
  return out;
}

std::string bmp32_bytes(const frontend::RgbImage& image, uint8_t alpha) {
  const uint32_t data = uint32_t(image.width) * uint32_t(image.height) * 4;
  std::string out = "BM";
  put_le(out, 14 + 124 + data, 4), put_le(out, 0, 4), put_le(out, 14 + 124, 4);
  put_le(out, 124, 4), put_le(out, uint32_t(image.width), 4), put_le(out, uint32_t(-image.height), 4);
  put_le(out, 1, 2), put_le(out, 32, 2), put_le(out, 3, 4), put_le(out, data, 4);  // bit fields
  put_le(out, 2835, 4), put_le(out, 2835, 4), put_le(out, 0, 4), put_le(out, 0, 4);
  for (const uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) put_le(out, mask, 4);
  put_le(out, 0x73524742, 4);  // sRGB
  out.append(36 + 12 + 16, '\0');  // end points, gamma, intent, profile, reserved
  for (int y = 0; y < image.height; ++y)  // top down
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* from = pixel(image, x, y);
      out += char(from[2]), out += char(from[1]), out += char(from[0]), out += char(alpha);
    }
  return out;
}

std::vector<NamedPicture> accepted_samples() {
  const frontend::RgbImage photo = photo_like(300, 200);
  return {
      {"photo.jpg", jpeg_bytes(photo_like(3200, 2400))},
      {"progressive.jpg", jpeg_bytes(photo, {.quality = 85, .progressive = true})},
      {"grey.jpg", jpeg_bytes(photo, {.grey = true})},
      {"paletted.png", paletted_png_bytes(photo)},
      {"deep.png", deep_png_bytes(photo)},
      {"interlaced.png", interlaced_alpha_png_bytes(photo)},
      {"animated.gif", animated_gif_bytes(photo)},
      {"lossless.webp", lossless_webp_bytes(photo)},
      {"lossy.webp", lossy_webp_bytes(photo)},
      {"animated.webp", animated_webp_bytes(photo)},
      {"rgb.bmp", bmp24_bytes(photo)},
      {"bgra.bmp", bmp32_bytes(photo, 170)},
  };
}

std::vector<NamedPicture> refused_samples() {
  const std::string jpeg = jpeg_bytes(photo_like(64, 48), {.progressive = true});
  // A progressive JPEG whose last scan is repeated thousands of times: each
  // repeat refines nothing, but asks for a pass over the whole picture.
  const size_t last_scan = jpeg.rfind("\xFF\xDA"), end = jpeg.size() - 2;
  std::string flatbomb = jpeg.substr(0, end);
  for (int i = 0; i < 5010; ++i) flatbomb += jpeg.substr(last_scan, end - last_scan);
  flatbomb += "\xFF\xD9";
  // ID3v2.3 with one APIC frame holding that JPEG.
  std::string apic = std::string("\x00image/jpeg\x00\x03\x00", 14) + flatbomb;
  std::string id3 = "ID3\x03";
  id3 += std::string("\x00\x00", 2);
  const uint32_t tag = uint32_t(10 + apic.size());
  for (int shift = 21; shift >= 0; shift -= 7) id3 += char((tag >> shift) & 0x7F);  // sync-safe
  id3 += "APIC";
  put_be(id3, uint32_t(apic.size()), 4);
  id3 += std::string("\x00\x00", 2) + apic;

  std::string huge_png = "\x89PNG\r\n\x1A\n" + std::string("\x00\x00\x00\x0DIHDR", 8);
  put_be(huge_png, 100000, 4), put_be(huge_png, 100000, 4);
  huge_png += std::string("\x08\x02\x00\x00\x00", 5) + std::string(4, '\0');  // the checksum is never reached
  // A JPEG whose frame header claims 20000 x 20000.
  std::string huge_jpeg = jpeg_bytes(photo_like(16, 16));
  const size_t frame = huge_jpeg.find("\xFF\xC0");
  for (const size_t at : {frame + 5, frame + 7}) huge_jpeg[at] = char(20000 >> 8), huge_jpeg[at + 1] = char(20000 & 0xFF);
  // 35 bytes: a GIF whose screen and picture claim 20000 x 20000.
  std::string huge_gif = "GIF89a";
  put_le(huge_gif, 20000, 2), put_le(huge_gif, 20000, 2);
  huge_gif += std::string("\x00\x00\x00,\x00\x00\x00\x00", 8);
  put_le(huge_gif, 20000, 2), put_le(huge_gif, 20000, 2);
  huge_gif += std::string("\x00\x02\x02\x4C\x01\x00;", 7);
  // Pictures that hold more records than a picture needs before their first
  // picture: comments (GIF), unknown chunks (WebP), text chunks (PNG).
  const std::string gif = animated_gif_bytes(photo_like(8, 6));
  std::string chatty_gif = gif.substr(0, 13 + 768);  // the header and the global colour table
  for (int i = 0; i < 1001; ++i) chatty_gif += std::string("\x21\xFE\x01x\x00", 5);
  chatty_gif += gif.substr(13 + 768);
  const std::string webp = lossy_webp_bytes(photo_like(8, 6));
  std::string chunky_webp = "RIFF????WEBPVP8X";
  put_le(chunky_webp, 10, 4);
  chunky_webp += std::string("\x00\x00\x00\x00", 4);
  put_le(chunky_webp, 7, 3), put_le(chunky_webp, 5, 3);
  for (int i = 0; i < 1001; ++i) chunky_webp += std::string("ZZZZ\x00\x00\x00\x00", 8);
  chunky_webp += webp.substr(12);
  const uint32_t riff = uint32_t(chunky_webp.size() - 8);
  for (int i = 0; i < 4; ++i) chunky_webp[size_t(4 + i)] = char(riff >> (8 * i));
  const std::string png = png_bytes(photo_like(8, 6));
  std::string chatty_png = png.substr(0, 33);  // the signature and the header
  for (int i = 0; i < 1001; ++i) {
    const std::string text = "tEXtc\x00x";
    std::string chunk;
    put_be(chunk, uint32_t(text.size() - 4), 4);
    chunk += text;
    put_be(chunk, png_crc(text), 4);
    chatty_png += chunk;
  }
  chatty_png += png.substr(33);
  // Headers that claim the largest picture allowed, and the first bytes of
  // its data: each is cut short within a few hundred bytes.
  std::string cut_large_png = "\x89PNG\r\n\x1A\n";
  {
    std::string header = "IHDR";
    put_be(header, 20000, 4), put_be(header, 2000, 4);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    put_be(cut_large_png, 13, 4);
    cut_large_png += header;
    put_be(cut_large_png, png_crc(header), 4);
    const std::string zeros(1 + 20000 * 3, '\0');  // one line, its filter byte first
    std::string data(compressBound(uLong(zeros.size())), '\0');
    uLongf size = uLongf(data.size());
    compress(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()), uLong(zeros.size()));
    std::string idat = "IDAT" + data.substr(0, std::min<size_t>(size, 64));
    put_be(cut_large_png, uint32_t(idat.size() - 4), 4);
    cut_large_png += idat;
    put_be(cut_large_png, png_crc(idat), 4);
  }
  // A progressive JPEG whose frame header claims 20000 x 2000: its scans end
  // (at the next marker, and at its end) long before the picture does.
  std::string short_scans = jpeg;
  const size_t progressive_frame = short_scans.find("\xFF\xC2");
  short_scans[progressive_frame + 5] = char(2000 >> 8), short_scans[progressive_frame + 6] = char(2000 & 0xFF);
  short_scans[progressive_frame + 7] = char(20000 >> 8), short_scans[progressive_frame + 8] = char(20000 & 0xFF);
  std::string cut_large_gif = "GIF89a";
  put_le(cut_large_gif, 20000, 2), put_le(cut_large_gif, 2000, 2);
  cut_large_gif += std::string("\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF,\x00\x00\x00\x00", 14);
  put_le(cut_large_gif, 20000, 2), put_le(cut_large_gif, 2000, 2);
  cut_large_gif += std::string("\x00\x02\x02\x4C\x01\x00;", 7);
  // Lossless, 16384 x 2441, its bit stream cut after the header.
  std::string cut_large_webp = "RIFF";
  put_le(cut_large_webp, 4 + 8 + 26, 4);
  cut_large_webp += "WEBPVP8L";
  put_le(cut_large_webp, 26, 4);
  cut_large_webp += '\x2F';
  put_le(cut_large_webp, (16384 - 1) | (2441 - 1) << 14, 4);
  cut_large_webp += std::string(21, '\0');
  return {
      {"chatty.gif", chatty_gif},
      {"chunky.webp", chunky_webp},
      {"chatty.png", chatty_png},
      {"flatbomb.jpg.xz", std::string("\xFD" "7zXZ\x00\x00\x04\xE6\xD6\xB4\x46", 12) + std::string(760, 'x')},
      {"zeros.png.bz2", "BZh91AY&SY" + std::string(1416, '\x5A')},
      {"zeros.png.gz", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8) + std::string(200, '\x03')},
      {"x.png", id3},
      {"t-svg.png",
       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\"><filter id=\"b\">"
       "<feGaussianBlur stdDeviation=\"900\"/></filter><rect width=\"20000\" height=\"20000\" filter=\"url(#b)\"/>"
       "</svg>\n"},
      {"big.xpm", "/* XPM */\nstatic char *x[] = {\n\"20000 20000 1 1\",\n\". c #000000\",\n};\n"},
      {"big.gif", huge_gif},
      {"huge.png", huge_png},
      {"huge.jpg", huge_jpeg},
      {"flatbomb.jpg", flatbomb},
      {"tiff.png", std::string("II*\x00\x08\x00\x00\x00", 8) + std::string(100, '\0')},
      {"words.jpg", "just some words\n"},
      {"empty.png", ""},
      {"cut.png", png_bytes(photo_like(64, 48)).substr(0, 300)},
      {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)},
      {"cut.gif", animated_gif_bytes(photo_like(64, 48)).substr(0, 2000)},
      {"cut.webp", lossy_webp_bytes(photo_like(64, 48)).substr(0, 200)},
      {"cut.bmp", bmp24_bytes(photo_like(64, 48)).substr(0, 3000)},
      {"cut-large.png", cut_large_png},
      {"cut-large.gif", cut_large_gif},
      {"cut-large.webp", cut_large_webp},
      {"short-scans.jpg", short_scans},
      {"cut-signature.png", "\x89PN"},
      {"cut-signature.gif", "GIF8"},
  };
}

}  // namespace testing_support
