// PNG through libpng's simplified reader, JPEG through libjpeg(-turbo).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "media/picture_image.hpp"

#include "files/failure.hpp"

namespace frontend {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

void check_size(const std::filesystem::path& path, long width, long height) {
  if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
      width * height > kMaxPicturePixels)
    throw Failure(FailureKind::bad_input, path.string() + ": the picture is " + std::to_string(width) + " x " +
                                              std::to_string(height) + " pixels, too large to load");
}

RgbImage decode_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw Failure(FailureKind::bad_input, path.string() + ": not a readable PNG picture (" + image.message + ")");
  std::unique_ptr<png_image, void (*)(png_image*)> guard(&image, png_image_free);
  check_size(path, image.width, image.height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    throw Failure(FailureKind::bad_input,
                  path.string() + ": the PNG picture is damaged or cut short (" + image.message + ")");
  RgbImage picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  for (size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
    const unsigned alpha = rgba[pixel * 4 + 3];
    for (int channel = 0; channel < 3; ++channel)  // over black
      picture.rgb[pixel * 3 + channel] = static_cast<uint8_t>((rgba[pixel * 4 + channel] * alpha + 127) / 255);
  }
  return picture;
}

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

// A progressive JPEG may repeat its scans without end, each of them a pass
// over the whole picture: a few kilobytes can ask for minutes of work. A real
// picture has about ten; more than this many, or scans that together pass
// over more than this many pixels, are refused.
constexpr int kMostJpegScans = 64;
constexpr double kMostJpegScanPixels = 400'000'000;

struct JpegProgress {
  jpeg_progress_mgr manager;
  JpegErrors* errors;
};

void limit_scans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  const double work = double(info->input_scan_number) * info->image_width * info->image_height;
  if (info->input_scan_number <= kMostJpegScans && work <= kMostJpegScanPixels) return;
  JpegErrors* errors = reinterpret_cast<JpegProgress*>(common->progress)->errors;
  std::snprintf(errors->message, sizeof errors->message, "more scans than a picture needs (%d at least)",
                info->input_scan_number);
  std::longjmp(errors->escape, 1);
}

[[noreturn]] void jpeg_fail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  info->err->format_message(info, errors->message);
  std::longjmp(errors->escape, 1);
}

// A JPEG that ends early is filled out with grey by the library; take that
// for the damage it is.
void jpeg_warning(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpeg_fail(info);
}

RgbImage decode_jpeg(const std::filesystem::path& path, std::FILE* file) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpeg_fail;
  errors.manager.emit_message = jpeg_warning;
  RgbImage picture;
  // Nothing with a destructor may be created between setjmp and a longjmp.
  if (setjmp(errors.escape)) {
    jpeg_destroy_decompress(&info);
    throw Failure(FailureKind::bad_input,
                  path.string() + ": the JPEG picture is damaged or cut short (" + errors.message + ")");
  }
  jpeg_create_decompress(&info);
  JpegProgress progress{{}, &errors};
  progress.manager.progress_monitor = limit_scans;
  info.progress = &progress.manager;
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  const bool too_large = info.image_width > kMaxPictureSide || info.image_height > kMaxPictureSide ||
                         long(info.image_width) * info.image_height > kMaxPicturePixels;
  if (cmyk || too_large) {
    const long width = info.image_width, height = info.image_height;
    jpeg_destroy_decompress(&info);
    if (cmyk) throw Failure(FailureKind::bad_input, path.string() + ": CMYK JPEG pictures are not supported");
    check_size(path, width, height);
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  picture.width = static_cast<int>(info.output_width);
  picture.height = static_cast<int>(info.output_height);
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &picture.rgb[static_cast<size_t>(info.output_scanline) * picture.width * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return picture;
}

}  // namespace

RgbImage decode_picture(const std::filesystem::path& path) {
  // Only a regular file: a FIFO would wait for a writer, a device never end.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0)
    throw Failure(FailureKind::bad_input, path.string(), std::string("cannot open the file: ") + std::strerror(errno));
  struct stat found;
  if (::fstat(descriptor, &found) != 0 || !S_ISREG(found.st_mode)) {
    ::close(descriptor);
    throw Failure(FailureKind::bad_input, path.string(),
                  S_ISDIR(found.st_mode) ? "cannot open the file: Is a directory" : "cannot open the file: not a regular file");
  }
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(descriptor, "rb"));
  if (!file) {
    ::close(descriptor);
    throw Failure(FailureKind::bad_input, path.string(), "cannot open the file");
  }
  uint8_t signature[8] = {};
  const size_t got = std::fread(signature, 1, sizeof signature, file.get());
  if (got == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0) {
    file.reset();
    return decode_png(path);
  }
  if (got >= 3 && signature[0] == 0xFF && signature[1] == 0xD8 && signature[2] == 0xFF) {
    std::rewind(file.get());
    return decode_jpeg(path, file.get());
  }
  throw Failure(FailureKind::bad_input, path.string() + ": not a PNG or JPEG picture");
}

}  // namespace frontend
