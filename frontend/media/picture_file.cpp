#include "media/picture_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/whole_file.hpp"

namespace frontend {
namespace {

constexpr WholeFileRead kPictureRead{.max_bytes = kMaxPictureFileBytes, .kind = FailureKind::bad_input,
                                     .what = "the picture"};

// Standard input to its end, a piece at a time, never more than the limit
// and a byte.
std::string read_standard_input() {
  const std::string name = "standard input";
  if (::isatty(STDIN_FILENO) == 1)
    throw Failure(FailureKind::bad_input, name + ": is a terminal; give the picture as a file or pipe it in");
  std::string bytes;
  size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) bytes.resize(std::min(std::max<size_t>(2 * filled, 1 << 16), kMaxPictureFileBytes + 1));
    const ssize_t count = ::read(STDIN_FILENO, bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw Failure(FailureKind::bad_input, name + ": cannot read the picture: " + std::strerror(errno));
    if (count == 0) break;
    filled += size_t(count);
    if (filled > kMaxPictureFileBytes)
      throw Failure(FailureKind::bad_input,
                    name + ": cannot read the picture: more than " + std::to_string(kMaxPictureFileBytes) + " bytes");
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

PictureFile read_picture_file(const std::filesystem::path& path) {
  if (path == "-") return {"standard input", read_standard_input()};
  return {display_name(path), read_whole_file(path, kPictureRead)};
}

}  // namespace frontend
