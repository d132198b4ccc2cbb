#include "animation/video_module.hpp"

namespace frontend {
namespace {

// Every function the module calls but this one comes from the executable
// that loaded it; the build that made the module is in its note.
constexpr VideoModule kModule{make_video_writer};

}  // namespace
}  // namespace frontend

extern "C" const frontend::VideoModule* velca_video_module() { return &frontend::kModule; }
