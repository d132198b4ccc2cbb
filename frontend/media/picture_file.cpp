#include "media/picture_file.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "files/display_name.hpp"
#include "files/failure.hpp"
#include "files/whole_file.hpp"
#include "media/picture_formats.hpp"

namespace frontend {
namespace {

constexpr WholeFileRead kPictureRead{.max_bytes = kMaxPictureFileBytes, .kind = FailureKind::bad_input,
                                     .what = "the picture"};

// The bytes that `read` hands over (all it is asked for, or fewer at the
// end): first the head that the gate's format rule looks at, which must pass
// it before anything more is read, then the rest, `expected` bytes as far
// as is known.
template <typename Read>
std::string read_judged(const std::string& name, PictureUse use, size_t expected, Read read) {
  std::string bytes(kSniffedBytes, '\0');
  size_t filled = read(std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  taken_format(name, std::string_view(bytes).substr(0, filled), use);
  if (filled < bytes.size()) {
    bytes.resize(filled);
    return bytes;
  }
  // Room for what is expected and a byte more, so that a file that grew
  // meanwhile shows itself; then twice as much each time, within the limit.
  bytes.resize(std::max(expected + 1, 2 * kSniffedBytes));
  while (true) {
    filled += read(std::span(reinterpret_cast<uint8_t*>(bytes.data()) + filled, bytes.size() - filled));
    if (filled < bytes.size()) break;
    bytes.resize(std::min(2 * filled, kMaxPictureFileBytes + 1));
  }
  bytes.resize(filled);
  return bytes;
}

// Standard input to its end, never more than the limit and a byte.
std::string read_standard_input(PictureUse use) {
  const std::string name = "standard input";
  if (::isatty(STDIN_FILENO) == 1)
    throw Failure(FailureKind::bad_input, name + ": is a terminal; give the picture as a file or pipe it in");
  size_t total = 0;
  return read_judged(name, use, 0, [&](std::span<uint8_t> into) {
    size_t filled = 0;
    while (filled < into.size()) {
      const ssize_t count = ::read(STDIN_FILENO, into.data() + filled, into.size() - filled);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) throw Failure(FailureKind::bad_input, name + ": cannot read the picture: " + std::strerror(errno));
      if (count == 0) break;
      filled += size_t(count);
    }
    total += filled;
    if (total > kMaxPictureFileBytes)
      throw Failure(FailureKind::bad_input,
                    name + ": cannot read the picture: more than " + std::to_string(kMaxPictureFileBytes) + " bytes");
    return filled;
  });
}

}  // namespace

PictureFile read_picture_file(const std::filesystem::path& path, PictureUse use) {
  if (path == "-") return {"standard input", read_standard_input(use)};
  const std::string name = display_name(path);
  std::optional<WholeFileReader> file = open_whole_file(path, kPictureRead, false);
  return {name, read_judged(name, use, file->size(), [&](std::span<uint8_t> into) { return file->read(into); })};
}

}  // namespace frontend
