#include "animation/video_writer.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/output_file.hpp"
#include "pc98/raster.hpp"

namespace frontend {
namespace {

constexpr int kIoBufferBytes = 1 << 16;
constexpr int kKeyFrameSeconds = 2;  // so that an editor can seek

// The encoders tried for each container, the first that FFmpeg here has,
// each at a constant quality that keeps every step's pixels: VP9 in its fast
// mode (the thorough one takes ten times as long for two thirds of the size),
// H.264 without B-frames, which blurred the few pixels a step erases until it
// did not show.
struct EncoderChoice {
  const char* name;
  const char* options;  // key=value:key=value for the encoder's private options
};
constexpr EncoderChoice kWebmEncoders[] = {
    {"libvpx-vp9", "crf=30:b=0:deadline=realtime:cpu-used=8:row-mt=1"},
    {"libaom-av1", "crf=30:b=0:cpu-used=8:row-mt=1"},
    {"libsvtav1", "crf=24:preset=10"},
};
constexpr EncoderChoice kMp4Encoders[] = {
    {"libx264", "crf=16:preset=veryfast:profile=high:bf=0"},
};

std::string error_text(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

class VideoWriter : public RecordingSink {
 public:
  VideoWriter(const std::filesystem::path& path, VideoContainer container, PictureShape shape,
              const VideoOptions& options)
      : path_(path), height_(shape_height(shape)), hold_ns_(uint64_t(options.hold_cs) * 10'000'000),
        file_(path, FailureKind::bad_input, "cannot write the recording") {
    av_log_set_level(AV_LOG_QUIET);  // a failure is reported once, as velca reports every failure
    period_ = options.rate == VideoRate::sixty ? AVRational{1, 60} : AVRational{int(pc98::kFrameNs), 1'000'000'000};
    av_reduce(&period_.num, &period_.den, period_.num, period_.den, INT32_MAX);
    open_encoder(container);
    open_muxer(container);
  }

  ~VideoWriter() override {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&encoder_);
    if (muxer_) {
      if (muxer_->pb) {
        av_freep(&muxer_->pb->buffer);
        avio_context_free(&muxer_->pb);
      }
      avformat_free_context(muxer_);
    }
  }

  void picture(std::vector<pc98::Rgb>& pixels, const PictureLines&, uint64_t, uint64_t until_ns) override {
    show(pixels, until_ns + hold_ns_, false);
  }

  void last_picture(std::vector<pc98::Rgb>& pixels, const PictureLines&, uint64_t, uint64_t until_ns) override {
    show(pixels, until_ns + 2 * hold_ns_, true);
    encode(nullptr);  // the frames the encoder still holds
    check(av_write_trailer(muxer_), "cannot finish the file");
    check(avio_flush_checked(), "cannot write");
    file_.commit();
  }

 private:
  void open_encoder(VideoContainer container) {
    const auto* choices = container == VideoContainer::webm ? std::begin(kWebmEncoders) : std::begin(kMp4Encoders);
    const auto* end = container == VideoContainer::webm ? std::end(kWebmEncoders) : std::end(kMp4Encoders);
    const AVCodec* codec = nullptr;
    const EncoderChoice* choice = choices;
    for (; choice != end && !(codec = avcodec_find_encoder_by_name(choice->name)); ++choice) {
    }
    if (!codec) {
      std::string names;
      for (const auto* c = choices; c != end; ++c) names += (names.empty() ? "" : ", ") + std::string(c->name);
      fail("FFmpeg here has none of the encoders it takes (" + names + ")");
    }
    encoder_ = avcodec_alloc_context3(codec);
    if (!encoder_) fail("out of memory");
    encoder_->width = pc98::kScreenWidth;
    encoder_->height = height_;
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;  // what every player and editor decodes
    encoder_->time_base = period_;
    encoder_->framerate = av_inv_q(period_);
    encoder_->gop_size = kKeyFrameSeconds * period_.den / period_.num;
    encoder_->colorspace = AVCOL_SPC_BT709;
    encoder_->color_primaries = AVCOL_PRI_BT709;
    encoder_->color_trc = AVCOL_TRC_BT709;
    encoder_->color_range = AVCOL_RANGE_MPEG;
    encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    av_dict_parse_string(&settings, choice->options, "=", ":", 0);
    const int opened = avcodec_open2(encoder_, codec, &settings);
    av_dict_free(&settings);
    check(opened, std::string("cannot start the encoder ") + choice->name);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_) fail("out of memory");
    frame_->format = encoder_->pix_fmt;
    frame_->width = encoder_->width;
    frame_->height = encoder_->height;
    check(av_frame_get_buffer(frame_, 0), "out of memory");
    // RGB, full range, to BT.709 YUV in video range, as the file says it is.
    scaler_ = sws_getContext(pc98::kScreenWidth, height_, AV_PIX_FMT_RGB24, pc98::kScreenWidth, height_,
                             AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                             nullptr, nullptr);
    if (!scaler_) fail("cannot convert the pictures");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  }

  void open_muxer(VideoContainer container) {
    check(avformat_alloc_output_context2(&muxer_, nullptr, container == VideoContainer::webm ? "webm" : "mp4", nullptr),
          "cannot start the file");
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
    if (!buffer) fail("out of memory");
    muxer_->pb = avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &VideoWriter::write_bytes,
                                    &VideoWriter::seek_bytes);
    if (!muxer_->pb) {
      av_free(buffer);
      fail("out of memory");
    }
    stream_ = avformat_new_stream(muxer_, nullptr);
    if (!stream_) fail("out of memory");
    stream_->time_base = period_;
    stream_->avg_frame_rate = stream_->r_frame_rate = av_inv_q(period_);
    check(avcodec_parameters_from_context(stream_->codecpar, encoder_), "cannot start the file");
    // A pipe or a device cannot go back to complete the file's header at the
    // end: there WebM is written as a live stream and MP4 in fragments, each
    // whole as it is written.
    AVDictionary* settings = nullptr;
    if (::lseek(file_.descriptor(), 0, SEEK_CUR) < 0) {
      muxer_->pb->seekable = 0;
      if (container == VideoContainer::mp4) av_dict_set(&settings, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    }
    const int started = avformat_write_header(muxer_, &settings);
    av_dict_free(&settings);
    check(started, "cannot start the file");
  }

  // The picture, in every frame whose time comes before `until_ns` (and, for
  // the last picture, in one frame at least).
  void show(const std::vector<pc98::Rgb>& pixels, uint64_t until_ns, bool last) {
    bool converted = false;
    while (frame_time_ns(next_frame_) < until_ns || (last && !converted)) {
      if (!converted) {
        check(av_frame_make_writable(frame_), "out of memory");
        const uint8_t* source[1] = {&pixels.front().red};
        const int stride[1] = {int(pc98::kScreenWidth * sizeof(pc98::Rgb))};
        sws_scale(scaler_, source, stride, 0, height_, frame_->data, frame_->linesize);
        converted = true;
      }
      frame_->pts = next_frame_++;
      encode(frame_);
    }
  }

  uint64_t frame_time_ns(int64_t frame) const { return uint64_t(av_rescale(frame, int64_t(1'000'000'000) * period_.num, period_.den)); }

  void encode(const AVFrame* frame) {
    check(avcodec_send_frame(encoder_, frame), "cannot encode");
    for (;;) {
      const int received = avcodec_receive_packet(encoder_, packet_);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
      check(received, "cannot encode");
      av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      check(av_interleaved_write_frame(muxer_, packet_), "cannot write");
    }
  }

  int avio_flush_checked() {
    avio_flush(muxer_->pb);
    return muxer_->pb->error;
  }

  static int write_bytes(void* opaque, uint8_t* bytes, int size) {
    auto* writer = static_cast<VideoWriter*>(opaque);
    try {
      writer->file_.write({bytes, size_t(size)});
      return size;
    } catch (const Failure& failure) {
      writer->write_failure_ = failure.what();
      return AVERROR(EIO);
    }
  }

  static int64_t seek_bytes(void* opaque, int64_t offset, int whence) {
    const int descriptor = static_cast<VideoWriter*>(opaque)->file_.descriptor();
    if (whence == AVSEEK_SIZE) {
      struct stat status;
      return ::fstat(descriptor, &status) == 0 ? int64_t(status.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(descriptor, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
  }

  void check(int result, const std::string& doing) const {
    if (result >= 0) return;
    if (!write_failure_.empty()) throw Failure(FailureKind::bad_input, write_failure_);
    fail(doing + ": " + error_text(result));
  }

  [[noreturn]] void fail(const std::string& reason) const {
    throw Failure(FailureKind::bad_input, display_name(path_) + ": cannot write the recording: " + reason);
  }

  std::filesystem::path path_;
  int height_;
  uint64_t hold_ns_;
  OutputFile file_;
  std::string write_failure_;  // why the last write to file_ failed
  AVRational period_;          // of a frame, in seconds
  AVCodecContext* encoder_ = nullptr;
  AVFormatContext* muxer_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  int64_t next_frame_ = 0;
};

}  // namespace

std::unique_ptr<RecordingSink> make_video_writer(const std::filesystem::path& path, VideoContainer container,
                                                 PictureShape shape, const VideoOptions& options) {
  return std::make_unique<VideoWriter>(path, container, shape, options);
}

}  // namespace frontend
