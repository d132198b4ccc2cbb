// JPEG through libjpeg-turbo, from the bytes in memory. The size comes from
// the frame header before anything is decoded; a progress monitor counts the
// scans as they are read, since a progressive JPEG may repeat its scans
// without end, each a pass over the whole picture; the end of the data
// before the end of the picture (which libjpeg would fill with grey) refuses
// it, be it the end of the file or a marker that ends a scan too soon (a file
// cut short with an end marker put back, or a header that claims a picture
// far larger than its data); and libjpeg's memory for a progressive picture is capped. A large
// picture that will be fitted to the screen anyway is decoded at 1/2, 1/4 or
// 1/8 of its size (libjpeg's scaled decoding, its DCT cut down), which spares
// most of the work and memory. libjpeg's own messages are kept off the
// terminal: a failure becomes the one Failure.
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which needs it
#include <jerror.h>
#include <jpeglib.h>

#include <string>

#include "files/failure.hpp"
#include "media/picture_formats.hpp"

namespace frontend {
namespace {

constexpr int kMostScans = 64;  // a real picture has about ten
// The coefficients a progressive picture of the largest size keeps, four
// components of 128 bytes for each block of 64 pixels, and room for the rest.
constexpr long kMostLibraryMemory = kMaxPicturePixels * 8 + (64l << 20);

enum class Stop { none, failed, cut_short, too_many_scans };

// The decompressor with its error and progress handlers; a failure inside
// libjpeg jumps back to `run`, in a frame that holds nothing to destroy.
struct Decoder {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  Stop stop = Stop::none;
  char message[JMSG_LENGTH_MAX] = "";

  static Decoder& of(j_common_ptr info) { return *static_cast<Decoder*>(info->client_data); }

  static void fail(j_common_ptr info) {
    Decoder& decoder = of(info);
    (*info->err->format_message)(info, decoder.message);
    decoder.stop = Stop::failed;
    std::longjmp(decoder.jump, 1);
  }
  // Warnings are let pass, as every viewer does, except the data running out.
  static void warn(j_common_ptr info, int level) {
    const int code = info->err->msg_code;
    if (level == -1 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) {
      of(info).stop = Stop::cut_short;
      std::longjmp(of(info).jump, 1);
    }
  }
  static void count_scans(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMostScans) {
      of(info).stop = Stop::too_many_scans;
      std::longjmp(of(info).jump, 1);
    }
  }

  Decoder() {
    info.err = jpeg_std_error(&errors);
    errors.error_exit = fail;
    errors.emit_message = warn;
    info.client_data = this;
  }
  ~Decoder() { jpeg_destroy_decompress(&info); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // The decompressor made and the header read, or false with `stop` saying why.
  bool read_header(const PictureFile& file) {
    if (setjmp(jump)) return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMostLibraryMemory;
    progress.progress_monitor = count_scans;
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.bytes.data()),
                 static_cast<unsigned long>(file.bytes.size()));
    jpeg_read_header(&info, TRUE);
    return true;
  }

  // The whole picture into `rgb` (made the size of the output), at
  // 1 / `reduction` of its size, or false with `stop` saying why.
  bool decode(int reduction, PixelBytes& rgb) {
    if (setjmp(jump)) return false;
    info.scale_num = 1;
    info.scale_denom = unsigned(reduction);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width, components = size_t(info.output_components);
    rgb.resize(width * info.output_height * components);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = &rgb[size_t(info.output_scanline) * width * components];
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
  }
};

[[noreturn]] void refuse(const PictureFile& file, const Decoder& decoder) {
  if (decoder.stop == Stop::cut_short)
    throw Failure(FailureKind::bad_input, file.name + ": the JPEG picture is cut short");
  if (decoder.stop == Stop::too_many_scans)
    damaged(file, "JPEG", "more scans than a picture needs: over " + std::to_string(kMostScans));
  damaged(file, "JPEG", decoder.message);
}

// CMYK as RGB, in place: each colour's light is what its ink and the black
// leave. Adobe's files (Photoshop's) hold the light itself, others the ink.
void cmyk_to_rgb(PixelBytes& bytes, bool adobe) {
  const size_t pixels = bytes.size() / 4;
  for (size_t pixel = 0; pixel < pixels; ++pixel) {
    unsigned light[4];
    for (int i = 0; i < 4; ++i) light[i] = adobe ? bytes[4 * pixel + i] : 255u - bytes[4 * pixel + i];
    for (int i = 0; i < 3; ++i) bytes[3 * pixel + i] = uint8_t((light[i] * light[3] + 127) / 255);
  }
  bytes.resize(pixels * 3);
}

}  // namespace

PictureSize jpeg_size(const PictureFile& file) {
  Decoder decoder;
  if (!decoder.read_header(file)) refuse(file, decoder);
  return {int(decoder.info.image_width), int(decoder.info.image_height)};
}

RgbImage decode_jpeg(const PictureFile& file, int most_reduction) {
  Decoder decoder;
  if (!decoder.read_header(file)) refuse(file, decoder);
  check_picture_size(file.name, decoder.info.image_width, decoder.info.image_height);
  int reduction = 1;
  while (reduction < 8 && reduction * 2 <= most_reduction) reduction *= 2;
  RgbImage picture;
  if (!decoder.decode(reduction, picture.rgb)) refuse(file, decoder);
  picture.width = int(decoder.info.output_width);
  picture.height = int(decoder.info.output_height);
  if (decoder.info.out_color_space == JCS_CMYK) cmyk_to_rgb(picture.rgb, decoder.info.saw_Adobe_marker);
  return picture;
}

}  // namespace frontend
