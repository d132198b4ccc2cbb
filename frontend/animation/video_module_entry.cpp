#include "animation/video_module.hpp"

namespace frontend {
namespace {

// The version is this build's own, compiled in here: every other function the
// module calls comes from the executable that loaded it.
constexpr VideoModule kModule{{kVideoModuleInterface, VELCA_VERSION}, make_video_writer};

}  // namespace
}  // namespace frontend

extern "C" const frontend::VideoModule* velca_video_module() { return &frontend::kModule; }
