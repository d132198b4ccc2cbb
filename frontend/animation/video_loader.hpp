// The video writer as the command line reaches it: from the video module
// (video_module.hpp), loaded at the first video and kept for the process.
#pragma once
#include "animation/video_writer.hpp"

namespace frontend {

// make_video_writer from the module. A module that is missing, broken or of
// another build throws Failure of the machine kind ("cannot load the video
// encoder: ...") before any of its code runs.
std::unique_ptr<RecordingSink> open_video_writer(const std::filesystem::path& path, VideoContainer container,
                                                 PictureShape shape, const VideoOptions& options);

}  // namespace frontend
