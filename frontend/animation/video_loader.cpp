#include "animation/video_loader.hpp"

#include "animation/video_module.hpp"
#include "files/module_loader.hpp"

namespace frontend {

std::unique_ptr<RecordingSink> open_video_writer(const std::filesystem::path& path, VideoContainer container,
                                                 PictureShape shape, const VideoOptions& options) {
  // A failure is thrown again at the next call.
  static const VideoModule& module = *static_cast<const VideoModule*>(
      load_module("video encoder", VELCA_VIDEO_MODULE_FROM_BIN, "velca_video_module", kVideoModuleInterface));
  return module.make_video_writer(path, container, shape, options);
}

}  // namespace frontend
