// Recordings as video files for editors and web pages, through FFmpeg's
// libraries (libavcodec, libavformat, libswscale): WebM with VP9, MP4 with
// H.264, at a constant frame rate. The writer lives in the video module
// (video_module.hpp), which the command line loads only to write a video.
#pragma once
#include <filesystem>
#include <memory>

#include "media/monitor_shape.hpp"
#include "media/recording_frames.hpp"

namespace frontend {

enum class VideoContainer { webm, mp4 };

enum class VideoRate {
  // 60 frames a second, a rate every editor takes: the lowest standard rate
  // above the machine's 56.42 Hz, so that every picture the monitor showed
  // for a retrace or more is in at least one frame.
  sixty,
  // The machine's own rate, a frame at each retrace (17.724211 ms): exact in
  // MP4, to the millisecond in WebM (Matroska counts in milliseconds).
  machine,
};

struct VideoOptions {
  VideoRate rate = VideoRate::sixty;
  int hold_cs = 0;  // the first and the last picture stand this much longer
};

// The writer of `path` for pictures of the shape given: the file is opened
// now and takes its name once the last picture is in. Frame k shows the
// picture that stood at k frame periods into the recording (the first
// picture's hold included), so the video keeps the run's timing; the last
// picture gets at least one frame. Throws Failure (bad input) when the file
// cannot be written or FFmpeg has no encoder for the container.
std::unique_ptr<RecordingSink> make_video_writer(const std::filesystem::path& path, VideoContainer container,
                                                 PictureShape shape, const VideoOptions& options);

}  // namespace frontend
