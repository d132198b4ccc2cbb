// Video files read back through FFmpeg's own decoders, each frame turned back
// into RGB by the colour matrix the file names.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <stdexcept>
#include <string>

#include "decoded_animation.hpp"

#include <functional>

struct VideoInfo {
  int width = 0, height = 0;
  std::string codec;  // the decoder FFmpeg chose ("vp9", "h264")
  int frames = 0;
};

// Decodes the video, handing each frame to `frame` in display order with its
// start in milliseconds, as its own timestamp says; the frames are not kept.
inline VideoInfo read_video(const std::filesystem::path& path,
                            const std::function<void(const Picture&, double start_ms)>& frame_seen) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("cannot open " + path.string());
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) throw std::runtime_error(path.string() + " holds no video");
  AVStream* stream = format->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, stream->codecpar);
  if (avcodec_open2(decoder, codec, nullptr) < 0) throw std::runtime_error("cannot decode " + path.string());
  VideoInfo info{decoder->width, decoder->height, codec->name, 0};
  SwsContext* scaler = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  Picture picture(size_t(info.width) * info.height);
  const auto take = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      if (!scaler) {
        scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width, frame->height,
                                AV_PIX_FMT_RGB24, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                nullptr, nullptr);
        const int* matrix = sws_getCoefficients(frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
        sws_setColorspaceDetails(scaler, matrix, frame->color_range == AVCOL_RANGE_JPEG, matrix, 1, 0, 1 << 16, 1 << 16);
      }
      uint8_t* out[1] = {&picture.front().red};
      const int stride[1] = {frame->width * 3};
      sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, out, stride);
      frame_seen(picture, 1000.0 * frame->best_effort_timestamp * av_q2d(stream->time_base));
      ++info.frames;
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(decoder, packet) == 0) take();
    av_packet_unref(packet);
  }
  avcodec_send_packet(decoder, nullptr);
  take();
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&format);
  return info;
}

// The picture as a 4:2:0 video holds it at best (BT.709, video range): the
// colour at half the resolution across and down, turned back into RGB.
inline Picture as_420(const Picture& picture, int width, int height) {
  struct Converters {
    SwsContext *to = nullptr, *back = nullptr;
    int width = 0, height = 0;
  };
  static Converters made;  // for the last size asked, kept: making them costs more than converting
  if (made.width != width || made.height != height) {
    sws_freeContext(made.to);
    sws_freeContext(made.back);
    const int flags = SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;
    made = {sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, flags, nullptr, nullptr,
                           nullptr),
            sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_RGB24, flags, nullptr, nullptr,
                           nullptr),
            width, height};
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(made.to, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    sws_setColorspaceDetails(made.back, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  }
  std::vector<uint8_t> y(size_t(width) * height), u(size_t(width / 2) * (height / 2)), v(u.size());
  uint8_t* planes[3] = {y.data(), u.data(), v.data()};
  const int plane_strides[3] = {width, width / 2, width / 2};
  Picture out(picture.size());
  const uint8_t* in[1] = {&picture.front().red};
  uint8_t* rgb[1] = {&out.front().red};
  const int rgb_stride[1] = {3 * width};
  sws_scale(made.to, in, rgb_stride, 0, height, planes, plane_strides);
  sws_scale(made.back, planes, plane_strides, 0, height, rgb, rgb_stride);
  return out;
}
