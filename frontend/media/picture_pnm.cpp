// Binary PGM (P5) and PPM (P6) of 8 or 16 bits, read here by hand: the
// format is a few numbers of text and the samples as they stand, and
// Netpbm's library reads only from a stdio stream and ends the process on bad
// input unless it is jumped out of.
#include <cctype>

#include "files/failure.hpp"
#include "media/picture_formats.hpp"

namespace frontend {
namespace {

// The header: magic, width, height and maximum value, comments allowed
// between them, one blank before the samples.
struct PnmHeader {
  long width, height, maxval;
  size_t samples_at;
  int channels;
};

PnmHeader read_header(const PictureFile& file) {
  const std::string_view bytes = file.view();
  const char* format = bytes[1] == '5' ? "PGM" : "PPM";
  size_t at = 2;
  auto number = [&]() -> long {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        continue;
      }
      break;
    }
    // Numbers far above any size taken are still read, so that the size
    // rule says the picture is too large; past this one, none could be.
    constexpr long kLargestNumber = 1'000'000'000;
    long value = 0;
    const size_t start = at;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && value <= kLargestNumber)
      value = value * 10 + (bytes[at++] - '0');
    if (at == start || value > kLargestNumber) damaged(file, format, "its header is malformed");
    return value;
  };
  PnmHeader header{};
  header.width = number(), header.height = number(), header.maxval = number();
  if (header.maxval < 1 || header.maxval > 65535) damaged(file, format, "its maximum value is out of range");
  if (at >= bytes.size() || !std::isspace(static_cast<unsigned char>(bytes[at])))
    damaged(file, format, "its header is malformed");
  header.samples_at = at + 1;
  header.channels = bytes[1] == '5' ? 1 : 3;
  return header;
}

// The samples, each checked against the maximum and scaled to levels of 0 to
// `top`, rounded: a sample's order is kept exactly.
template <typename Samples>
Samples samples(const PictureFile& file, const PnmHeader& header, unsigned top) {
  const char* format = header.channels == 1 ? "PGM" : "PPM";
  check_picture_size(file.name, header.width, header.height);
  const size_t width = header.maxval < 256 ? 1 : 2;
  const size_t count = size_t(header.width) * size_t(header.height) * size_t(header.channels);
  if ((file.bytes.size() - header.samples_at) / width < count)
    throw Failure(FailureKind::bad_input, file.name + ": the " + format + " picture is cut short");
  const auto* data = reinterpret_cast<const uint8_t*>(file.bytes.data() + header.samples_at);
  const uint64_t maxval = uint64_t(header.maxval);
  Samples out(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned sample = width == 1 ? data[i] : unsigned(data[2 * i]) << 8 | data[2 * i + 1];
    if (sample > maxval)
      damaged(file, format,
              "sample " + std::to_string(i) + " holds " + std::to_string(sample) + ", above its maximum of " +
                  std::to_string(maxval));
    out[i] = typename Samples::value_type((sample * uint64_t(top) + maxval / 2) / maxval);
  }
  return out;
}

}  // namespace

PictureSize pnm_size(const PictureFile& file) {
  const PnmHeader header = read_header(file);
  return {int(header.width), int(header.height)};
}

RgbImage decode_ppm(const PictureFile& file) {
  const PnmHeader header = read_header(file);
  return {int(header.width), int(header.height), samples<PixelBytes>(file, header, 255)};
}

GreyImage decode_pgm(const PictureFile& file) {
  const PnmHeader header = read_header(file);
  return {int(header.width), int(header.height), samples<std::vector<uint16_t>>(file, header, 65535)};
}

}  // namespace frontend
