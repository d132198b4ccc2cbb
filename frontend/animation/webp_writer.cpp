#include "animation/webp_writer.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <string>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "pc98/raster.hpp"

namespace frontend {
namespace {

constexpr int kMinFrameMs = 11;
static_assert(sizeof(pc98::Rgb) == 3, "libwebp reads the pictures as packed RGB");

int milliseconds(uint64_t ns) { return int((ns + 500'000) / 1'000'000); }

class WebpWriter : public RecordingSink {
 public:
  WebpWriter(const std::filesystem::path& path, PictureShape shape, const WebpOptions& options)
      : path_(path), height_(shape_height(shape)), hold_ms_(options.hold_cs * 10),
        file_(path, FailureKind::bad_input, "cannot write the recording") {
    if (options.plays < 0 || options.plays > kMaxWebpPlays)
      throw Failure(FailureKind::bad_input, display_name(path) + ": a WebP plays at most " +
                                                std::to_string(kMaxWebpPlays) + " times (or 0: for ever)");
    WebPAnimEncoderOptions encoder_options;
    if (!WebPAnimEncoderOptionsInit(&encoder_options) || !WebPConfigInit(&config_) || !WebPPictureInit(&frame_))
      fail("libwebp is not the version this was built with");
    encoder_options.anim_params.loop_count = options.plays;
    encoder_options.anim_params.bgcolor = 0xFF000000;  // opaque black, as the monitor shows nothing
    config_.lossless = 1;
    config_.exact = 1;
    config_.method = 0;    // the fastest: a recording's frames are few colours and mostly unchanged
    config_.quality = 25;  // in lossless, the effort of the compression
    encoder_ = WebPAnimEncoderNew(pc98::kScreenWidth, height_, &encoder_options);
    if (!encoder_) fail("cannot start the encoder");
    frame_.use_argb = 1;
    frame_.width = pc98::kScreenWidth;
    frame_.height = height_;
  }
  ~WebpWriter() override {
    WebPPictureFree(&frame_);
    if (encoder_) WebPAnimEncoderDelete(encoder_);
  }

  void picture(std::vector<pc98::Rgb>& pixels, const PictureLines&, uint64_t from_ns, uint64_t) override {
    add(pixels, from_ns);
  }

  void last_picture(std::vector<pc98::Rgb>& pixels, const PictureLines&, uint64_t from_ns, uint64_t until_ns) override {
    add(pixels, from_ns);
    const int end_ms = std::max(milliseconds(until_ns) + hold_ms_, last_ms_ + kMinFrameMs) + hold_ms_;
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(encoder_, nullptr, end_ms, nullptr) || !WebPAnimEncoderAssemble(encoder_, &data))
      fail(WebPAnimEncoderGetError(encoder_));
    try {
      file_.write({data.bytes, data.size});
    } catch (...) {
      WebPDataClear(&data);
      throw;
    }
    WebPDataClear(&data);
    file_.commit();
  }

 private:
  // The picture from its time on; after the first, the first's hold delays them all.
  void add(const std::vector<pc98::Rgb>& pixels, uint64_t from_ns) {
    int at_ms = 0;
    if (frames_ > 0) at_ms = std::max(milliseconds(from_ns) + hold_ms_, last_ms_ + kMinFrameMs);
    if (!WebPPictureImportRGB(&frame_, &pixels.front().red, int(pc98::kScreenWidth * sizeof(pc98::Rgb))) ||
        !WebPAnimEncoderAdd(encoder_, &frame_, at_ms, &config_))
      fail(WebPAnimEncoderGetError(encoder_));
    last_ms_ = at_ms;
    ++frames_;
  }

  [[noreturn]] void fail(const std::string& reason) const {
    throw Failure(FailureKind::bad_input, display_name(path_) + ": cannot write the recording: " + reason);
  }

  std::filesystem::path path_;
  int height_;
  int hold_ms_;
  OutputFile file_;
  WebPConfig config_;
  WebPPicture frame_;
  WebPAnimEncoder* encoder_ = nullptr;
  int last_ms_ = 0;  // the time of the last frame added
  int frames_ = 0;
};

}  // namespace

std::unique_ptr<RecordingSink> make_webp_writer(const std::filesystem::path& path, PictureShape shape,
                                                const WebpOptions& options) {
  return std::make_unique<WebpWriter>(path, shape, options);
}

}  // namespace frontend
