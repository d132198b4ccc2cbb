// What the video module hands the executable that loads it. FFmpeg's Debian
// build maps about a hundred libraries, X client libraries among them, so the
// video writer is built as a module of its own (lib/velca/video.so beside
// bin/, the window module's neighbour) that velca loads only to write a video;
// it takes the rest of the front end from the executable, which both come from
// the same build, as the module's note says (files/module_loader.hpp).
#pragma once
#include "animation/video_writer.hpp"

// Raised whenever what crosses between the executable and the module changes.
#define VELCA_VIDEO_MODULE_INTERFACE 2  // 2: the build in the module's note, no longer in its table

namespace frontend {

inline constexpr int kVideoModuleInterface = VELCA_VIDEO_MODULE_INTERFACE;

struct VideoModule {
  std::unique_ptr<RecordingSink> (*make_video_writer)(const std::filesystem::path& path, VideoContainer container,
                                                      PictureShape shape, const VideoOptions& options);
};

}  // namespace frontend

// The module's entry point; the loader looks it up by this name.
extern "C" const frontend::VideoModule* velca_video_module();
