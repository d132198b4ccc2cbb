#include "media/picture_gate.hpp"

#include "files/failure.hpp"
#include "media/picture_formats.hpp"

namespace frontend {
namespace {

const char* format_name(PictureFormat format) {
  switch (format) {
    case PictureFormat::png: return "PNG";
    case PictureFormat::jpeg: return "JPEG";
    case PictureFormat::gif: return "GIF";
    case PictureFormat::bmp: return "BMP";
    case PictureFormat::webp: return "WebP";
    case PictureFormat::pgm: return "PGM";
    case PictureFormat::ppm: return "PPM";
    case PictureFormat::other: break;
  }
  return "other";
}

const char* formats_read(PictureUse use) {
  return use == PictureUse::screen ? "PNG, JPEG, GIF, BMP and WebP are" : "PNG, JPEG, GIF, BMP, WebP, PGM and PPM are";
}

PictureFormat taken_format(const PictureFile& file, PictureUse use) { return taken_format(file.name, file.view(), use); }

PictureSize size_of(const PictureFile& file, PictureFormat format) {
  switch (format) {
    case PictureFormat::png: return png_size(file);
    case PictureFormat::jpeg: return jpeg_size(file);
    case PictureFormat::gif: return gif_size(file);
    case PictureFormat::bmp: return bmp_size(file);
    case PictureFormat::webp: return webp_size(file);
    case PictureFormat::pgm:
    case PictureFormat::ppm: return pnm_size(file);
    case PictureFormat::other: break;
  }
  throw Failure(FailureKind::machine, file.name + ": no reader for this picture");
}

// The format and the size its header gives, once that size has passed.
struct Checked {
  PictureFormat format;
  PictureSize size;
};
Checked checked_header(const PictureFile& file, PictureUse use) {
  const PictureFormat format = taken_format(file, use);
  const PictureSize size = size_of(file, format);
  check_picture_size(file.name, size.width, size.height);
  return {format, size};
}

}  // namespace

PictureFormat taken_format(const std::string& name, std::string_view head, PictureUse use) {
  const Sniffed sniffed = sniff_picture(head);
  const bool netpbm = sniffed.format == PictureFormat::pgm || sniffed.format == PictureFormat::ppm;
  if (netpbm && use == PictureUse::screen)
    throw Failure(FailureKind::bad_input, name + ": a " + format_name(sniffed.format) +
                                              " picture is read only as a rule image (velca pattern import); " +
                                              formats_read(use) + " read here");
  if (sniffed.format == PictureFormat::other)
    throw Failure(FailureKind::bad_input,
                  name + ": not a picture of a format read here (" + formats_read(use) + " read)" +
                      (sniffed.looks_like.empty() ? "" : ": it looks like " + sniffed.looks_like));
  return sniffed.format;
}

bool picture_size_allowed(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

void check_picture_size(const std::string& name, int64_t width, int64_t height) {
  if (width < 1 || height < 1)
    throw Failure(FailureKind::bad_input, name + ": the picture is " + std::to_string(width) + " x " +
                                              std::to_string(height) + " pixels: it has no pixels");
  if (!picture_size_allowed(width, height))
    throw Failure(FailureKind::bad_input, name + ": the picture is " + std::to_string(width) + " x " +
                                              std::to_string(height) + " pixels, too large to load (at most " +
                                              std::to_string(kMaxPictureSide) + " a side and " +
                                              std::to_string(kMaxPicturePixels / 1'000'000) + " million in all)");
}

[[noreturn]] void damaged(const PictureFile& file, const char* format, const std::string& why) {
  throw Failure(FailureKind::bad_input, file.name + ": the " + format + " picture is damaged (" + why + ")");
}

PictureHeader read_picture_header(const PictureFile& file, PictureUse use) {
  const auto [format, size] = checked_header(file, use);
  return {format_name(format), size.width, size.height};
}

RgbImage decode_picture(const PictureFile& file, PictureUse use, int most_reduction) {
  switch (checked_header(file, use).format) {
    case PictureFormat::png: return decode_png(file);
    case PictureFormat::jpeg: return decode_jpeg(file, most_reduction);
    case PictureFormat::gif: return decode_gif(file);
    case PictureFormat::bmp: return decode_bmp(file);
    case PictureFormat::webp: return decode_webp(file);
    case PictureFormat::ppm: return decode_ppm(file);
    case PictureFormat::pgm: {
      const GreyImage grey = decode_pgm(file);
      RgbImage picture{grey.width, grey.height, PixelBytes(grey.level.size() * 3)};
      for (size_t i = 0; i < grey.level.size(); ++i)
        picture.rgb[3 * i] = picture.rgb[3 * i + 1] = picture.rgb[3 * i + 2] = uint8_t(grey.level[i] >> 8);
      return picture;
    }
    case PictureFormat::other: break;
  }
  throw Failure(FailureKind::machine, file.name + ": no reader for this picture");
}

RgbImage decode_picture(const std::filesystem::path& path) {
  return decode_picture(read_picture_file(path, PictureUse::screen));
}

GreyImage decode_grey_picture(const PictureFile& file) {
  if (checked_header(file, PictureUse::rule_image).format == PictureFormat::pgm) return decode_pgm(file);
  RgbImage picture = decode_picture(file, PictureUse::rule_image);
  GreyImage grey{picture.width, picture.height, std::vector<uint16_t>(size_t(picture.width) * picture.height)};
  for (size_t i = 0; i < grey.level.size(); ++i)
    grey.level[i] = uint16_t(77 * picture.rgb[3 * i] + 151 * picture.rgb[3 * i + 1] + 29 * picture.rgb[3 * i + 2]);
  return grey;
}

}  // namespace frontend
