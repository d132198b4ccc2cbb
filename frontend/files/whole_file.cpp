#include "files/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace frontend {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

[[noreturn]] void fail(const std::filesystem::path& path, const WholeFileRead& read, const std::string& why) {
  throw Failure(read.kind, path.string() + ": cannot read " + read.what + ": " + why);
}

std::optional<std::string> read_file(const std::filesystem::path& path, const WholeFileRead& read, bool may_be_absent) {
  // Opened without blocking, so that a FIFO is refused below instead of
  // waiting for a writer; reads of a regular file are unaffected.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT && may_be_absent) return std::nullopt;
    fail(path, read, std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) fail(path, read, std::strerror(errno));
  if (S_ISDIR(status.st_mode)) fail(path, read, std::strerror(EISDIR));
  if (!S_ISREG(status.st_mode)) fail(path, read, "not a regular file");
  const std::string limit = std::to_string(read.max_bytes);
  if (static_cast<unsigned long long>(status.st_size) > read.max_bytes)
    fail(path, read, std::to_string(status.st_size) + " bytes, more than " + limit);

  // One read for the whole file, sized by what fstat saw with a byte to
  // spare, so that a file that grew meanwhile shows itself; it is then read
  // on to the end, at most one byte past the limit, and refused all the same.
  std::string bytes(static_cast<size_t>(status.st_size) + 1, '\0');
  size_t filled = 0;
  while (true) {
    if (filled == bytes.size()) {
      if (filled > read.max_bytes) break;
      bytes.resize(static_cast<size_t>(std::min<unsigned long long>(2ull * filled, read.max_bytes + 1ull)));
    }
    const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail(path, read, std::strerror(errno));
    if (count == 0) break;
    filled += static_cast<size_t>(count);
  }
  bytes.resize(filled);
  if (bytes.size() > read.max_bytes) fail(path, read, "more than " + limit + " bytes");
  return bytes;
}

}  // namespace

std::string read_whole_file(const std::filesystem::path& path, const WholeFileRead& read) {
  return *read_file(path, read, false);
}

std::optional<std::string> read_whole_file_if_present(const std::filesystem::path& path, const WholeFileRead& read) {
  return read_file(path, read, true);
}

}  // namespace frontend
