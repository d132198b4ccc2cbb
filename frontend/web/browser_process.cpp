// Linked into every module of the browser build (the page and the tests):
// emscripten starts a process with a umask of 777, so a file made through a
// temporary, which takes the umask's permissions, could not be opened again.
// A browser's process has the usual one.
#include <sys/stat.h>

namespace {
const mode_t kUsualUmask = ::umask(022);
}  // namespace
