// WebP through libwebp, lossy and lossless, with its demuxer for the first
// frame of an animation, laid on the canvas that the header gives (the rest
// of the canvas, and any transparency, black). The RIFF chunks are walked
// here only as far as the first frame, counting them, and only those bytes
// are handed to the demuxer: an animation of a million frames costs no more
// than its first. The decoder writes into memory allocated here, after the
// canvas's size has been checked.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "files/failure.hpp"
#include "media/picture_formats.hpp"

namespace frontend {
namespace {

constexpr int kMostChunksFirst = 1000;  // chunks up to the first frame; a real file has a few

uint32_t little_endian(std::string_view bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
         uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// The bytes from the file's start to the end of the chunk that holds the
// first picture (ANMF, VP8 or VP8L), or fewer where the file ends sooner.
size_t first_frame_end(const PictureFile& file) {
  const std::string_view bytes = file.view();
  size_t at = 12;  // past RIFF, its size and WEBP
  for (int chunks = 0; at + 8 <= bytes.size(); ++chunks) {
    if (chunks > kMostChunksFirst)
      damaged(file, "WebP", "more than " + std::to_string(kMostChunksFirst) + " chunks before its first frame");
    const std::string_view kind = bytes.substr(at, 4);
    const uint64_t end = uint64_t(at) + 8 + little_endian(bytes, at + 4) + (little_endian(bytes, at + 4) & 1);
    if (kind == "ANMF" || kind == "VP8 " || kind == "VP8L") return size_t(std::min<uint64_t>(end, bytes.size()));
    at = size_t(std::min<uint64_t>(end, bytes.size()));
  }
  return bytes.size();
}

struct DemuxFree {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

const char* why(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "it uses a feature that libwebp does not read";
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    default: return "its data is malformed";
  }
}

// One frame decoded into `out`, RGBA or RGB, a line of the frame's width
// after another.
void decode_frame(const PictureFile& file, const WebPIterator& frame, uint8_t* out, bool rgba) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) throw Failure(FailureKind::machine, "libwebp is not the version built against");
  const size_t stride = size_t(frame.width) * (rgba ? 4 : 3);
  config.output.colorspace = rgba ? MODE_RGBA : MODE_RGB;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = out;
  config.output.u.RGBA.stride = int(stride);
  config.output.u.RGBA.size = stride * size_t(frame.height);
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_NOT_ENOUGH_DATA)
    throw Failure(FailureKind::bad_input, file.name + ": the WebP picture is cut short");
  if (status != VP8_STATUS_OK) damaged(file, "WebP", why(status));
}

}  // namespace

PictureSize webp_size(const PictureFile& file) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status =
      WebPGetFeatures(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size(), &features);
  if (status == VP8_STATUS_NOT_ENOUGH_DATA)
    throw Failure(FailureKind::bad_input, file.name + ": the WebP picture is cut short");
  if (status != VP8_STATUS_OK) damaged(file, "WebP", "its header is malformed");
  return {features.width, features.height};
}

RgbImage decode_webp(const PictureFile& file) {
  const WebPData first{reinterpret_cast<const uint8_t*>(file.bytes.data()), first_frame_end(file)};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  const std::unique_ptr<WebPDemuxer, DemuxFree> demux(WebPDemuxPartial(&first, &state));
  if (!demux || state == WEBP_DEMUX_PARSE_ERROR || state == WEBP_DEMUX_PARSING_HEADER)
    damaged(file, "WebP", "its chunks are malformed");
  const int width = int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  const int height = int(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  check_picture_size(file.name, width, height);
  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame) || !frame.complete)
    throw Failure(FailureKind::bad_input, file.name + ": the WebP picture is cut short");
  const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame, WebPDemuxReleaseIterator);
  if (frame.width < 1 || frame.height < 1 || frame.x_offset < 0 || frame.y_offset < 0 ||
      frame.x_offset + frame.width > width || frame.y_offset + frame.height > height)
    damaged(file, "WebP", "its first frame lies outside its canvas");

  const size_t pixels = size_t(width) * height;
  RgbImage picture{width, height, {}};
  const bool whole = frame.width == width && frame.height == height;
  if (whole && !frame.has_alpha) {
    picture.rgb.resize(pixels * 3);
    decode_frame(file, frame, picture.rgb.data(), false);
    return picture;
  }
  // RGBA, laid over black: in place where the frame is the canvas, else from
  // a buffer of the frame's own onto a black canvas.
  PixelBytes rgba(size_t(frame.width) * frame.height * 4);
  decode_frame(file, frame, rgba.data(), true);
  if (whole) std::swap(picture.rgb, rgba);
  else picture.rgb = PixelBytes(pixels * 3);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* from = &(whole ? picture.rgb : rgba)[(size_t(y) * frame.width + x) * 4];
      const uint8_t opacity = from[3];
      uint8_t* to = &picture.rgb[((size_t(frame.y_offset) + y) * width + frame.x_offset + x) * 3];
      const uint8_t red = over_black(from[0], opacity), green = over_black(from[1], opacity),
                    blue = over_black(from[2], opacity);
      to[0] = red, to[1] = green, to[2] = blue;
    }
  picture.rgb.resize(pixels * 3);
  return picture;
}

}  // namespace frontend
